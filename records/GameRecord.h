// A game as its record keeps it: the board as set up, each move with what was offered and chosen
// and where the piece came to rest, and how the game ended. Written and read as the trace's JSON
// Lines (TraceWriter, TraceReader); made by the headless games and by the window as games are
// played.
#pragma once

#include "game/Rules.h"
#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TMoveRecord {
    uint8_t Player = 0;
    platform::TPoint From[2]; // both pieces before the move
    uint8_t Frames[2] = {};   // both pieces' orientation before the move
    std::vector<uint8_t> Offered;
    uint8_t Chosen = 0;
    platform::TPoint Landed; // where the steps ended
    platform::TPoint Rest;   // where the piece came to rest after any diversion
    TDiversionKind Diversion = TDiversionKind::None;
    std::vector<std::string> Script; // "move", "pause", "sound:chord", "turn_right", "turn_left"
    uint32_t Score[2] = {};          // both totals after the move
};

struct TGameRecord {
    int Number = 0;
    uint8_t Starter = 0;
    TBoard Board{}; // colours and valve colours as set up; the valves' states are not kept
    // The players' names, both empty where the record does not give them.
    std::array<std::string, 2> Names;
    std::vector<TMoveRecord> Moves;
    bool InProgress = false; // no end yet: a game recorded while it is played
    bool Won = false;
    bool Unfinished = false; // given up after the headless games' move limit
    bool Endless = false;    // drawn because the two computers could never end it
    uint8_t Winner = 0;      // 0 for a draw
    uint16_t Bonus = 0;      // a win's points beyond 100, or a draw's bonus
    uint32_t Score[2] = {};  // both totals at the end
    uint16_t Points[2] = {}; // what each player gained in this game
    std::string Status;      // the status line at the end
    uint32_t Ticks = 0;      // ticks the game took
};

// Boards the same as a record keeps them: colours and valve colours, the valves' states left out.
inline bool SameRecordedBoard(const TBoard& a, const TBoard& b) {
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            if (a[x][y].Colour != b[x][y].Colour || a[x][y].RightValve != b[x][y].RightValve) {
                return false;
            }
        }
    }
    return true;
}
