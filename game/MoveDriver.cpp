// The move driver: a chosen step count moved along the path, the win and its score, the diversion
// through an open valve, and the script of the move that the playback shows.
#include "game/FlagGuard.h"
#include "game/PeltaGame.h"

#include "platform/core/SysUtils.h"

using namespace platform;

void TPeltaGame::AdvancePiece(TPoint& p, uint8_t player) {
    p = NextSquare(p, player);
    if (!IsOnBoard(p)) {
        ShowDiagnostic(Format("AdvancePiece: x=%d y=%d", p.X, p.Y));
    }
}

void TPeltaGame::MovePiece(uint8_t steps) {
    TFlagGuard scripting(Scripting);
    uint8_t p = State.Turn;
    OfferInHistory = false;
    State.StepIndex = 0;
    State.StepCount = 0;
    State.PinnedPoint[p] = PiecePoint(State.PiecePos[p]);
    uint8_t saved = State.PieceFrame[p];

    // The move is decided at once; the script then shows it step by step. A debug move that
    // would leave the board stops on its last square on the board (its goal, the end of the
    // path) and so wins like any move that lands there.
    TPosition pos{&State.Board, State.PiecePos[1], State.PiecePos[2], p};
    LastOutcome = MakeMove(pos, steps);
    const TMoveOutcome& move = LastOutcome;

    // The lane-end turn of the last step taken; appended when another step follows, held back
    // otherwise.
    bool held = false;
    TStepKind heldTurn = skTurnRight;
    for (int i = 1; i <= move.Taken; ++i) {
        TPoint next = State.PiecePos[p];
        AdvancePiece(next, p);
        if (held) {
            AddTurnStep(heldTurn, p);
        }
        TPoint prev = State.PiecePos[p];
        State.PiecePos[p] = next;
        AddMoveStep(p, prev, next);
        held = next.Y == 1 || next.Y == 7;
        heldTurn = (next.Y == 1) == (p == 1) ? skTurnRight : skTurnLeft;
    }
    if (move.Overran) {
        TPoint beyond = State.PiecePos[p];
        AdvancePiece(beyond, p); // the diagnostic of the step that would leave the board
    }

    if (move.End == TGameEndKind::Win) {
        State.Score[p] += move.Points();
        DrawScorePanel();
        State.Ending = {move.End, p, move.Bonus};
        ShowStatus(TStatusKind::Wins, p, 0);
        PlaySoundEffect("gong");
        State.Turn = 0;
        State.PieceFrame[p] = saved;
        std::array<uint16_t, 3> points{};
        points[p] = move.Points();
        GameFinished(p, points);
        StartAnimation();
        return;
    }

    if (move.Diversion.Kind == TDiversionKind::None) {
        AddSoundStep("chord");
        if (held) {
            AddTurnStep(heldTurn, p);
        }
    } else {
        bool back = move.Diversion.Kind == TDiversionKind::Back;
        AddPauseStep();
        AddSoundStep(back ? "ouch" : "bugle");
        FaceDirection(back, true, p);
        int dx = back ? BackDx(p) : ForwardDx(p);
        for (int lane = 0; lane < move.Diversion.Lanes; ++lane) {
            TPoint prev = State.PiecePos[p];
            State.PiecePos[p].X = static_cast<int16_t>(State.PiecePos[p].X + dx);
            AddMoveStep(p, prev, State.PiecePos[p]);
        }
        FaceDirection(false, false, p);
    }
    AddPauseStep();

    State.PieceDirty[1] = true;
    State.PieceDirty[2] = true;
    State.Pinned[p] = true;
    State.PieceFrame[p] = saved;
    // A move that blocks the pieces hands the turn over all the same: the next turn's start
    // finds no option and declares the draw once the move has been shown.
    State.Turn = static_cast<uint8_t>(3 - p);
    StartAnimation();
}

void TPeltaGame::AddMoveStep(uint8_t player, TPoint from, TPoint to) {
    TStep& step = State.Steps[State.StepCount++];
    step = TStep{};
    step.Kind = skMove;
    step.From = from;
    step.To = to;
    step.Player = player;
}

void TPeltaGame::AddTurnStep(TStepKind kind, uint8_t player) {
    TStep& step = State.Steps[State.StepCount++];
    step = TStep{};
    step.Kind = kind;
    step.To = State.PiecePos[player];
    step.Player = player;
    step.Count = TurnDelayTicks;
    State.PieceFrame[player] =
        static_cast<uint8_t>((State.PieceFrame[player] + (kind == skTurnRight ? 3 : 9)) % 12);
}

void TPeltaGame::AddTurnRightStep(uint8_t player) {
    AddTurnStep(skTurnRight, player);
}

void TPeltaGame::AddTurnLeftStep(uint8_t player) {
    AddTurnStep(skTurnLeft, player);
}

void TPeltaGame::AddPauseStep() {
    State.Steps[State.StepCount++] = TStep{skPause, {}, {}, 0, 0, {}};
}

void TPeltaGame::AddSoundStep(const std::string& name) {
    State.Steps[State.StepCount++] = TStep{skSound, {}, {}, 0, 0, name};
}

void TPeltaGame::FaceDirection(bool back, bool sideways, uint8_t player) {
    // The direction is chosen for the mover (Turn); the piece turned is player's, the same one
    // whenever the move driver asks.
    bool first = State.Turn == 1;
    uint8_t target;
    if (sideways) {
        target = (first == back) ? 9 : 3;
    } else {
        TPoint p = State.PiecePos[player];
        bool oddLane = p.X % 2 == 1;
        if (first) {
            target = oddLane ? (p.Y == 7 ? 3 : 6) : (p.Y == 1 ? 3 : 0);
        } else {
            target = oddLane ? (p.Y == 1 ? 9 : 0) : (p.Y == 7 ? 9 : 6);
        }
    }
    uint8_t frame = State.PieceFrame[player];
    if ((frame + 3) % 12 == target) {
        AddTurnRightStep(player);
    } else if ((frame + 9) % 12 == target) {
        AddTurnLeftStep(player);
    } else if (frame != target) {
        AddTurnRightStep(player); // a half turn, always clockwise
        AddTurnRightStep(player);
    }
}
