// The window's choice among the offered squares: a press of the pointer on one, the square chosen
// by the keyboard, the hint that points at the exact advice, and the tutor that asks before a
// costly choice is played. The game offers the options and takes the choice.
#include "window/PeltaScreen.h"

#include "game/FlagGuard.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"

#include <cmath>

using namespace platform;

namespace {

bool InPieceBox(TPoint square, int x, int y) {
    TPoint p = PiecePoint(square);
    return x >= p.X && x < p.X + 35 && y >= p.Y && y < p.Y + 35;
}

} // namespace

void TPeltaScreen::pbxPeltaMouseDown(int x, int y) {
    // A deep search lets the window handle clicks; the turn being searched must not be played.
    const TGameState& s = State;
    if (Searching || s.Caret[1].X == 0 || s.Turn == RemoteSeat) {
        return;
    }
    if (InPieceBox(s.Caret[1], x, y)) {
        ChooseOption(1);
    }
    // After a move has started, nothing is on offer any more: one press never makes two moves.
    if (s.Caret[2].X != 0 && InPieceBox(s.Caret[2], x, y)) {
        ChooseOption(2);
    }
}

bool TPeltaScreen::OffersSquareAt(int x, int y) const {
    const TGameState& s = State;
    if (Searching || s.Caret[1].X == 0 || s.Turn == RemoteSeat) {
        return false;
    }
    return InPieceBox(s.Caret[1], x, y) || (s.Caret[2].X != 0 && InPieceBox(s.Caret[2], x, y));
}

void TPeltaScreen::OfferChanged() {
    HintOption = 0;
    ChosenOption = 1; // an offer appears with its first option chosen
    GameChanged(false);
}

void TPeltaScreen::MarkOffer() {
    for (int k = 1; k <= 2; ++k) {
        const TPoint square = State.Caret[k];
        if (square.X != 0) {
            State.Board[square.X][square.Y].Dirty = true;
        }
    }
    UpdateScreen();
}

void TPeltaScreen::PickOption(uint8_t option) {
    if (!LocalPersonToMove()) {
        return;
    }
    ChosenOption = option == 2 && State.Caret[2].X != 0 ? 2 : 1;
    MarkOffer(); // one caret gains the frame, the other loses it
}

uint8_t TPeltaScreen::OptionToward(bool up) const {
    const TGameState& s = State;
    if (s.Caret[2].X == 0 || s.Caret[1].Y == s.Caret[2].Y) {
        return up ? 1 : 2;
    }
    // Rows are numbered from the top of the screen.
    const bool firstHigher = s.Caret[1].Y < s.Caret[2].Y;
    return firstHigher == up ? 1 : 2;
}

void TPeltaScreen::PlayChosenOption() {
    if (!LocalPersonToMove()) {
        return;
    }
    ChooseOption(ChosenOption);
}

double TPeltaScreen::OptionLoss(uint8_t option) const {
    const TGameState& s = State;
    const TPoint p1 = s.PiecePos[1];
    const TPoint p2 = s.PiecePos[2];
    if (s.Turn == 0 || s.Caret[1].X == 0 || s.Caret[2].X == 0 ||
        !TExactSolution::IsPosition(p1, p2, s.Turn)) {
        return 0;
    }
    // The tutor warns in points, and says nothing on a board whose solution is unproven: a
    // warning it cannot stand by is worse than none.
    const TExactSolution* solution = ProvenSolution(TObjective::Points);
    if (solution == nullptr) {
        return 0;
    }
    const auto chosen = static_cast<uint8_t>(option == 2 ? s.FirstOption + 1 : s.FirstOption);
    const auto other = static_cast<uint8_t>(option == 2 ? s.FirstOption : s.FirstOption + 1);
    const double side = s.Turn == 1 ? 1.0 : -1.0;
    return side * (solution->StepValue(p1, p2, s.Turn, other) -
                   solution->StepValue(p1, p2, s.Turn, chosen));
}

void TPeltaScreen::ChooseOption(uint8_t option) {
    const double loss = Tutor && PersonToMove() ? OptionLoss(option) : 0;
    if (loss >= TutorLoss) {
        const std::array<TPoint, 3> offer = State.Caret;
        const uint8_t turn = State.Turn;
        const std::string text = Format("This move is expected to lose about %d points against "
                                        "the other square. Play it anyway?",
                                        static_cast<int>(std::lround(loss)));
        // No is the default: a second press of Enter never plays the move it warns of.
        const int answer =
            ShowMessageBox(text, "Pelta", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // The box lets the window's events in; its answer holds only for the offer it was about.
        if (State.Caret != offer || State.Turn != turn || !PersonToMove()) {
            return;
        }
        if (answer != IDYES) {
            ChosenOption = option == 2 ? 1 : 2;
            MarkOffer();
            return;
        }
        const TFlagGuard overruled(TutorOverruled);
        PlayOption(option);
        return;
    }
    PlayOption(option);
}

bool TPeltaScreen::CanHint() const {
    return LocalPersonToMove();
}

void TPeltaScreen::ShowHint() {
    if (!CanHint()) {
        return;
    }
    const uint8_t advised = AdvisedOption();
    if (advised == 0) {
        return;
    }
    // The keyboard's choice goes with the hint, so that Enter then plays it.
    HintOption = advised;
    ChosenOption = advised;
    MarkOffer();
}
