// The main window's practice of the person's own costly choices: the positions read from their
// file, each shown on the game's board picture with the words a screen reader has of the board,
// and the file written back after each answer.
#include "window/Main2.h"

#include "dialogs/Practice.h"
#include "platform/core/SysUtils.h"
#include "platform/qt/Dialogs.h"
#include "window/Narration.h"
#include "window/StepStartReset.h"

using namespace platform;

namespace {

// The position as the game's state, so that it reads in the words of the game's own board.
TGameState PositionState(const TPracticePosition& p) {
    TGameState state;
    state.Board = p.Board;
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            TSquare& s = state.Board[x][y];
            s.LeftValveState = s.LeftValve != 0 && s.LeftValve == p.OpenValves ? 3 : 0;
            s.RightValveState = s.RightValve != 0 && s.RightValve == p.OpenValves ? 3 : 0;
        }
    }
    state.Turn = p.Player;
    for (int k = 0; k < 2; ++k) {
        state.PiecePos[k + 1] = p.Pieces[k];
        state.PieceFrame[k + 1] = p.Frames[k];
    }
    state.FirstOption = p.Offered[0];
    const TMoveRecord move = p.AsMove();
    const std::vector<TPoint> squares = OfferedSquares(move);
    for (std::size_t k = 0; k < squares.size() && k < 2; ++k) {
        state.Caret[k + 1] = squares[k];
    }
    return state;
}

} // namespace

void TFormPelta2::PracticeClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    std::vector<TPracticeFault> faults;
    std::string why;
    TPracticeSet practice = LoadPractice(faults, why);
    if (!why.empty()) {
        MessageBox(Format("The practice file %s cannot be read: %s", PracticeFileName, why),
                   "Pelta", MB_OK | MB_ICONERROR);
        return;
    }
    std::string note;
    if (!faults.empty()) {
        note = Format("Line %d of the practice file is damaged and left out (%s)",
                      faults.front().Line, faults.front().Message);
        if (faults.size() > 1) {
            note += Format(", and %d lines more", int(faults.size() - 1));
        }
        note += "; the rest is practised, and the file keeps them as they are.";
    }
    const TSeatNames names{"", "Player 1", "Player 2"};
    const auto view = [this, &names](const TPracticePosition& p) {
        const TGameState state = PositionState(p);
        TPracticeView v;
        v.Picture = BoardPictureOf(p.Board, p.AsMove());
        v.Position = PiecesWords(state, names) + ". " + ValvesWords(p.Board, p.OpenValves);
        for (uint8_t k = 1; k <= 2; ++k) {
            v.Options[k - 1] = OfferWords(state, k, false);
        }
        return v;
    };
    TStepStartReset reset(State.StepStart);
    TDlgPractice dialog(
        this, practice, view, [this](const TPracticeSet& set) { return SavePractice(set); }, note);
    dialog.Execute();
}
