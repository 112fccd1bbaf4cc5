// Undo over the snapshots that the turn flow takes at every offer to a person, and the reset of
// the scores, which ends the history.
#include "game/PeltaGame.h"

void TPeltaGame::SaveOffer() {
    History.push_back(State);
    OfferInHistory = true;
}

void TPeltaGame::ClearHistory() {
    History.clear();
    OfferInHistory = false;
}

int TPeltaGame::UndoTarget() const {
    auto n = static_cast<int>(History.size());
    if (OfferInHistory) {
        --n; // the offer on screen: undo goes to the one before it
    }
    // Offers to a player who has since been made a computer are passed over.
    while (n > 0 && AutoLevel[History[static_cast<size_t>(n - 1)].Turn] != 0) {
        --n;
    }
    return n - 1;
}

bool TPeltaGame::CanUndo() const {
    // Once a game has ended its result stands, in the scores and the statistics alike, until the
    // next game's first move makes a new point to go back to.
    if (State.Turn == 0 || State.Animating || Searching ||
        (AutoLevel[1] != 0 && AutoLevel[2] != 0)) {
        return false;
    }
    return UndoTarget() >= 0;
}

void TPeltaGame::Undo() {
    if (!CanUndo()) {
        return;
    }
    History.resize(static_cast<size_t>(UndoTarget() + 1));
    Restore(History.back());
    OfferInHistory = true;
    MovesTakenBack();
}

void TPeltaGame::Restore(const TGameState& snapshot) {
    // A snapshot is taken at an offer, so no move plays in it and the computer does not wait.
    State = snapshot;
    OfferChanged(); // the offer comes back as it first appeared
    // The screen is drawn again from the restored fields.
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            State.Board[x][y].Dirty = true;
        }
    }
    State.PieceDirty[1] = true;
    State.PieceDirty[2] = true;
    UpdateScreen();
    ShowStatus(TStatusKind::Repeat, 0, 0);
    DrawScorePanel();
}

void TPeltaGame::ResetScores() {
    State.Score[1] = 0;
    State.Score[2] = 0;
    ClearHistory();
    // A person waiting at an offer can still take back the move that follows.
    if (PersonToMove()) {
        SaveOffer();
    }
    DrawScorePanel();
}
