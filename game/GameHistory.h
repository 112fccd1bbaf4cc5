// The game's history for undo: a value copy of every game field that a move changes, taken each
// time a person is offered a move. The player names, levels and the sound setting are settings,
// not part of a position, and stay as they are when a snapshot is restored.
#pragma once

#include "game/Rules.h"
#include "platform/core/Types.h"

#include <array>
#include <cstdint>

struct TGameSnapshot {
    TBoard Board{};
    std::array<uint8_t, 3> PieceFrame{};
    std::array<platform::TPoint, 3> PiecePos{};
    std::array<uint16_t, 3> Score{};
    uint8_t Turn = 0;
    uint8_t NextStarter = 1;
    bool ValveAnimating = false;
    uint8_t ValveTick = 0;
    uint8_t ValveStep = 0;
    std::array<platform::TPoint, 3> Caret{};
    uint8_t FirstOption = 0;
    uint8_t LastStatusKind = 0;
    uint8_t LastStatusPlayer = 0;
    uint16_t LastStatusValue = 0;
};
