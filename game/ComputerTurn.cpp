// The computer's turn and the engine's advice: the search over the offered step counts, at the
// seat's level for a computer's move and at the highest level for the hint.
#include "game/FlagGuard.h"
#include "game/PeltaGame.h"

#include "platform/core/SysUtils.h"

#include <algorithm>

using namespace platform;

void TPeltaGame::ComputerMove() {
    // Nothing is on offer while a move animation plays (a player made a computer at that moment
    // moves when its turn starts), and a search cut short by the closing window is not played.
    if (State.Turn == 0 || State.Caret[1].X == 0) {
        return;
    }
    uint8_t steps = ChooseComputerMove(State.Turn);
    if (IsTerminated()) {
        return;
    }
    MovePiece(steps);
}

uint8_t TPeltaGame::ChooseComputerMove(uint8_t player) {
    return BestOfferedCount(player, AutoLevel[player]);
}

uint8_t TPeltaGame::BestOfferedCount(uint8_t player, uint8_t depth) {
    TFlagGuard searching(Searching);
    uint8_t offered = 0;
    if (State.Caret[1].X != 0) {
        offered |= static_cast<uint8_t>(1 << State.FirstOption);
        if (State.Caret[2].X != 0) {
            offered |= static_cast<uint8_t>(1 << (State.FirstOption + 1));
        }
    }
    TPeltaSearch search(State.Board, *this);
    uint8_t chosen = search.Choose({State.PiecePos[1], State.PiecePos[2]}, player, depth, offered);
    SearchNodes = search.Nodes;
    return chosen;
}

uint8_t TPeltaGame::AdvisedOption() {
    if (!PersonToMove()) {
        return 0;
    }
    // A settings file may set the highest level to 0; the advice still looks one move ahead.
    uint8_t steps = BestOfferedCount(State.Turn, std::max<uint8_t>(MaxPly, 1));
    if (IsTerminated() || State.Caret[1].X == 0) {
        return 0;
    }
    return steps == State.FirstOption ? 1 : 2;
}

int16_t TPeltaGame::EvaluatePosition(TSearchPos pos, uint8_t player, uint8_t depth) {
    TPeltaSearch search(State.Board, *this);
    return search.Evaluate(pos, player, depth);
}

void TPeltaGame::ApplyMove(TSearchPos& pos, uint8_t player, uint8_t n) {
    TPoint& mover = player == 1 ? pos.P1 : pos.P2;
    TPoint other = player == 1 ? pos.P2 : pos.P1;
    for (int i = 0; i < n; ++i) {
        TPoint next = mover;
        AdvancePiece(next, player);
        if (!IsOnBoard(next)) {
            // As in MovePiece: the piece stays on its last square on the board, undiverted.
            ShowDiagnostic(Format("%d %d", next.X, next.Y));
            return;
        }
        mover = next;
    }
    TDiversion d = FindDiversion(State.Board, mover, other, player);
    int dx = d.Kind == TDiversionKind::Back ? BackDx(player) : ForwardDx(player);
    mover.X = static_cast<int16_t>(mover.X + dx * d.Lanes);
}
