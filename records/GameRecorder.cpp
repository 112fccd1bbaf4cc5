/*
 * Copies a running game's state into plain records. MoveBefore must run while the pieces still
 * stand where the move starts; MoveAfter completes that same record from the script and outcome,
 * and GameAtEnd closes the game. The state counts players from 1, the records' arrays from 0.
 */
#include "records/GameRecorder.h"

TMoveRecord MoveBefore(const TGameState& state, uint8_t steps) {
    TMoveRecord move;
    move.Player = state.Turn;
    for (int k = 0; k < 2; ++k) {
        move.From[k] = state.PiecePos[k + 1];
        move.Frames[k] = state.PieceFrame[k + 1];
    }
    move.Offered = state.Offer().List();
    move.Chosen = steps;
    return move;
}

// The script is appended, so move should come fresh from MoveBefore; a second call would double
// its steps.
void MoveAfter(const TGameState& state, const TMoveOutcome& outcome, TMoveRecord& move) {
    for (int i = 0; i < state.StepCount; ++i) {
        move.Script.push_back(StepName(state.Steps[i]));
    }
    move.Landed = outcome.Landed;
    move.Diversion = outcome.Diversion.Kind;
    move.Rest = outcome.Rest;
    move.Score[0] = state.Score[1];
    move.Score[1] = state.Score[2];
}

void GameAtEnd(const TGameState& state, const std::string& status, const uint32_t before[2],
               TGameRecord& game) {
    for (int k = 0; k < 2; ++k) {
        game.Score[k] = state.Score[k + 1];
        // before holds the totals at the game's start, indexed from 0: 250 before and 374 now give
        // 124.
        game.Points[k] = static_cast<uint16_t>(state.Score[k + 1] - before[k]);
    }
    game.Status = status;
    game.Won = state.Ending.Kind == TGameEndKind::Win;
    game.Endless = state.Ending.Kind == TGameEndKind::EndlessDraw;
    // Gainer is read only for a win, so a draw keeps 0.
    game.Winner = game.Won ? state.Ending.Gainer : 0;
    game.Bonus = state.Ending.Bonus;
}

std::string StepName(const TStep& step) {
    switch (step.Kind) {
    case skMove:
        return "move";
    case skPause:
        return "pause";
    case skSound:
        return "sound:" + step.SoundName;
    case skTurnRight:
        return "turn_right";
    case skTurnLeft:
        return "turn_left";
    }
    return {};
}
