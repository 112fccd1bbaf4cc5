/*
 * Runs the base class's turn flow in a loop on a made-up clock, while the MovePiece override files
 * the moves in the record that Current points to. Clock runs on from one game to the next.
 */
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
    // The fake tick count is set outside this object and would outlast it.
    SetFakeTickCount(std::nullopt);
}

TGameRecord THeadlessGame::PlayGame(int number) {
    return Play(number, State.NextStarter, &TPeltaGame::NewGame);
}

TGameRecord THeadlessGame::Play(int number, uint8_t starter, void (TPeltaGame::*start)()) {
    TGameRecord record;
    record.Number = number;
    record.Starter = starter;
    const uint32_t before[2] = {State.Score[1], State.Score[2]};

    Current = &record; // a computer to move first moves within start
    SetFakeTickCount(Clock);
    (this->*start)();
    record.Board = State.Board; // colours and valve colours stay as set up for the whole game
    while (State.Turn != 0 || State.Animating) {
        // The limit waits for a running animation, so the last move is played out.
        if (record.Moves.size() >= MoveLimit && !State.Animating) {
            record.Unfinished = true;
            break;
        }
        BeforeTick();
        Clock += TickInterval;
        SetFakeTickCount(Clock);
        tmrTickTimer();
        ++record.Ticks;
    }
    Current = nullptr;
    GameAtEnd(State, Status, before, record);
    return record;
}

void THeadlessGame::MovePiece(uint8_t steps) {
    // The base call changes State, so what held before the move must be read first.
    TMoveRecord move = MoveBefore(State, steps);
    TPeltaGame::MovePiece(steps);
    MoveAfter(State, LastMove(), move);
    // Null outside Play: such a move is made but not recorded.
    if (Current != nullptr) {
        Current->Moves.push_back(std::move(move));
    }
}
