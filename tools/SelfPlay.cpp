#include "tools/SelfPlay.h"

#include "platform/core/Clock.h"

#include <utility>

using namespace platform;

namespace {
constexpr uint32_t TickInterval = 55;
}

THeadlessGame::THeadlessGame(uint8_t level1, uint8_t level2, std::string name1, std::string name2) {
    SetPlayers({0, level1, level2}, {"", std::move(name1), std::move(name2)});
    SoundOn = true;
}

THeadlessGame::~THeadlessGame() {
    SetFakeTickCount(std::nullopt);
}

TGameRecord THeadlessGame::PlayGame(int number) {
    return Play(number, State.NextStarter, &TPeltaGame::NewGame);
}

TGameRecord THeadlessGame::Play(int number, uint8_t starter, void (TPeltaGame::*start)()) {
    TGameRecord record;
    record.Number = number;
    record.Starter = starter;
    uint16_t before[2] = {State.Score[1], State.Score[2]};

    Current = &record;
    SetFakeTickCount(Clock);
    (this->*start)();
    record.Board = State.Board; // colours and valve colours stay as set up for the whole game
    while (State.Turn != 0 || State.Animating) {
        if (record.Moves.size() >= MoveLimit && !State.Animating) {
            record.Unfinished = true;
            break;
        }
        Clock += TickInterval;
        SetFakeTickCount(Clock);
        tmrTickTimer();
        ++record.Ticks;
    }
    Current = nullptr;

    for (int k = 0; k < 2; ++k) {
        record.Score[k] = State.Score[k + 1];
        record.Points[k] = static_cast<uint16_t>(State.Score[k + 1] - before[k]);
    }
    record.Status = Status;
    record.Won = State.LastStatusKind == 3;
    record.Endless = State.EndlessDraw;
    if (record.Won) {
        record.Winner = State.LastStatusPlayer;
        record.Bonus = static_cast<uint16_t>(record.Points[record.Winner - 1] - 100);
    } else if (State.LastStatusKind == 1) {
        record.Bonus = State.LastStatusValue;
    }
    return record;
}

void THeadlessGame::MovePiece(uint8_t steps) {
    TMoveRecord move;
    move.Player = State.Turn;
    for (int k = 0; k < 2; ++k) {
        move.From[k] = State.PiecePos[k + 1];
        move.Frames[k] = State.PieceFrame[k + 1];
    }
    if (State.Caret[1].X != 0) {
        move.Offered.push_back(State.FirstOption);
        if (State.Caret[2].X != 0) {
            move.Offered.push_back(static_cast<uint8_t>(State.FirstOption + 1));
        }
    }
    move.Chosen = steps;

    TPeltaGame::MovePiece(steps);

    int slides = 0;
    move.Landed = move.From[move.Player - 1];
    for (int i = 0; i < State.StepCount; ++i) {
        const TStep& step = State.Steps[i];
        move.Script.push_back(StepName(step));
        if (step.Kind == skMove && slides < steps) {
            ++slides;
            move.Landed = step.To;
        } else if (step.Kind == skSound && step.SoundName == "ouch") {
            move.Diversion = TDiversionKind::Back;
        } else if (step.Kind == skSound && step.SoundName == "bugle") {
            move.Diversion = TDiversionKind::Forward;
        }
    }
    move.Rest = State.PiecePos[move.Player];
    move.Score[0] = State.Score[1];
    move.Score[1] = State.Score[2];
    if (Current != nullptr) {
        Current->Moves.push_back(std::move(move));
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
