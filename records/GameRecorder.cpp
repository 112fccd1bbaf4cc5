#include "records/GameRecorder.h"

TMoveRecord MoveBefore(const TGameState& state, uint8_t steps) {
    TMoveRecord move;
    move.Player = state.Turn;
    for (int k = 0; k < 2; ++k) {
        move.From[k] = state.PiecePos[k + 1];
        move.Frames[k] = state.PieceFrame[k + 1];
    }
    if (state.Caret[1].X != 0) {
        move.Offered.push_back(state.FirstOption);
        if (state.Caret[2].X != 0) {
            move.Offered.push_back(static_cast<uint8_t>(state.FirstOption + 1));
        }
    }
    move.Chosen = steps;
    return move;
}

void MoveAfter(const TGameState& state, TMoveRecord& move) {
    int slides = 0;
    move.Landed = move.From[move.Player - 1];
    for (int i = 0; i < state.StepCount; ++i) {
        const TStep& step = state.Steps[i];
        move.Script.push_back(StepName(step));
        if (step.Kind == skMove && slides < move.Chosen) {
            ++slides;
            move.Landed = step.To;
        } else if (step.Kind == skSound && step.SoundName == "ouch") {
            move.Diversion = TDiversionKind::Back;
        } else if (step.Kind == skSound && step.SoundName == "bugle") {
            move.Diversion = TDiversionKind::Forward;
        }
    }
    move.Rest = state.PiecePos[move.Player];
    move.Score[0] = state.Score[1];
    move.Score[1] = state.Score[2];
}

void GameAtEnd(const TGameState& state, const std::string& status, const uint32_t before[2],
               TGameRecord& game) {
    for (int k = 0; k < 2; ++k) {
        game.Score[k] = state.Score[k + 1];
        game.Points[k] = static_cast<uint16_t>(state.Score[k + 1] - before[k]);
    }
    game.Status = status;
    game.Won = state.LastStatusKind == 3;
    game.Endless = state.EndlessDraw;
    if (game.Won) {
        game.Winner = state.LastStatusPlayer;
        game.Bonus = static_cast<uint16_t>(game.Points[game.Winner - 1] - 100);
    } else if (state.LastStatusKind == 1) {
        game.Bonus = state.LastStatusValue;
    }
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
