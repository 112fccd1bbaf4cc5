// The computer's turn and the hint: the search over the offered step counts at the seat's level,
// or the board's exact solution for a Perfect seat and for the hint.
#include "game/FlagGuard.h"
#include "game/PeltaGame.h"
#include "game/PerfectPlay.h"

#include "platform/core/SysUtils.h"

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

const TExactSolution& TPeltaGame::Solution(TObjective objective) const {
    const auto k = static_cast<std::size_t>(objective == TObjective::Wins);
    if (!BoardSolved[k]) {
        BoardSolutions[k].Solve(State.Board, objective);
        BoardSolved[k] = true;
    }
    return BoardSolutions[k];
}

const TExactSolution* TPeltaGame::ProvenSolution(TObjective objective) const {
    const TExactSolution& solution = Solution(objective);
    return IsProven(solution) ? &solution : nullptr;
}

TObjective TPeltaGame::ObjectiveOf(uint8_t player) const {
    return player == 1 || player == 2 ? PerfectObjective(AutoLevel[player]) : TObjective::Points;
}

uint8_t TPeltaGame::ChooseComputerMove(uint8_t player) {
    const TSearchPos pos{State.PiecePos[1], State.PiecePos[2]};
    if (IsPerfectLevel(AutoLevel[player])) {
        return PerfectChoice(ProvenSolution(ObjectiveOf(player)), State.Board, pos, player,
                             State.Offer().Counts);
    }
    TFlagGuard searching(Searching);
    TPeltaSearch search(State.Board, *this);
    uint8_t chosen = search.Choose(pos, player, AutoLevel[player], State.Offer().Counts);
    SearchNodes = search.Nodes;
    return chosen;
}

uint8_t TPeltaGame::AdvisedOption() const {
    if (!PersonToMove()) {
        return 0;
    }
    const uint8_t steps =
        PerfectChoice(ProvenSolution(ObjectiveOf(State.Turn)), State.Board,
                      {State.PiecePos[1], State.PiecePos[2]}, State.Turn, State.Offer().Counts);
    return steps == State.FirstOption ? 1 : 2;
}

int16_t TPeltaGame::EvaluatePosition(TSearchPos pos, uint8_t player, uint8_t depth) {
    TPeltaSearch search(State.Board, *this);
    return search.Evaluate(pos, player, depth);
}

void TPeltaGame::ApplyMove(TSearchPos& pos, uint8_t player, uint8_t n) {
    TPosition moved{&State.Board, pos.P1, pos.P2, player};
    const TMoveOutcome move = MakeMove(moved, n);
    if (move.Overran) {
        // Both diagnostics of the step that would leave the board: the step's, then the move's.
        TPoint beyond = move.Rest;
        AdvancePiece(beyond, player);
        ShowDiagnostic(Format("%d %d", beyond.X, beyond.Y));
    }
    pos = {moved.P1, moved.P2};
}
