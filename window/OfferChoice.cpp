// The window's choice among the offered squares: a press of the pointer on one, the square chosen
// by the keyboard, and the hint that points at the exact advice. The game offers the options and
// takes the choice.
#include "window/PeltaScreen.h"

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
    if (Searching || s.Caret[1].X == 0) {
        return;
    }
    if (InPieceBox(s.Caret[1], x, y)) {
        PlayOption(1);
    }
    // After a move has started, nothing is on offer any more: one press never makes two moves.
    if (s.Caret[2].X != 0 && InPieceBox(s.Caret[2], x, y)) {
        PlayOption(2);
    }
}

bool TPeltaScreen::OffersSquareAt(int x, int y) const {
    const TGameState& s = State;
    if (Searching || s.Caret[1].X == 0) {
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
    if (!PersonToMove()) {
        return;
    }
    ChosenOption = option == 2 && State.Caret[2].X != 0 ? 2 : 1;
    MarkOffer(); // one caret gains the frame, the other loses it
}

void TPeltaScreen::PlayChosenOption() {
    if (!PersonToMove()) {
        return;
    }
    PlayOption(ChosenOption);
}

bool TPeltaScreen::CanHint() const {
    return PersonToMove();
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
