// The board and the rules of movement as plain values: squares and valves, the serpentine path,
// the single step, the step counts a player may choose and the diversion through open valves.
// Everything here works on values and allocates nothing; the search calls it in its inner loop.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <cstdint>

// Colour codes of a square: 0..3 the valve colours, then the plain squares.
constexpr uint8_t CornerColour = 4;
constexpr uint8_t Home1Colour = 5;
constexpr uint8_t Home2Colour = 6;

constexpr int LaneCount = 8;
constexpr int RowCount = 7;
constexpr int PathLength = LaneCount * RowCount; // path indices 0..55

struct TSquare {
    uint8_t Colour = 0;
    uint8_t LeftValve = 0;      // valve colour 1..4 of the divider on the left, 0 = none
    uint8_t RightValve = 0;     // the same on the right
    uint8_t LeftValveState = 0; // 0 closed, 1 and 2 in between, 3 open
    uint8_t RightValveState = 0;
    bool Dirty = false;
    friend bool operator==(const TSquare&, const TSquare&) = default;
};

// Indexed Board[lane][row] with lanes 1..8 and rows 1..7; index 0 of each is unused.
using TBoard = std::array<std::array<TSquare, RowCount + 1>, LaneCount + 1>;

// Bit n set means that n steps may be chosen.
constexpr uint8_t OptionsNone = 0;
constexpr uint8_t Options1 = 2;
constexpr uint8_t Options12 = 6;
constexpr uint8_t Options23 = 12;
constexpr uint8_t Options123 = 14;

constexpr bool IsOnBoard(platform::TPoint p) {
    return p.X >= 1 && p.X <= LaneCount && p.Y >= 1 && p.Y <= RowCount;
}

// Whether the divider between lane x and lane x + 1 (x = 1..7) holds a valve at row y. Row 1 has
// lane crossings and the solid dividers beside the homes, row 7 has lane crossings.
constexpr bool HasValve(int x, int y) {
    if (y == 1) {
        return x == 3 || x == 5;
    }
    if (y == RowCount) {
        return x == 2 || x == 4 || x == 6;
    }
    return true;
}

// The square each player starts on, and the one it races to.
constexpr platform::TPoint HomeSquare(uint8_t player) {
    return player == 1 ? platform::TPoint{1, 1} : platform::TPoint{8, 1};
}
constexpr platform::TPoint GoalSquare(uint8_t player) {
    return HomeSquare(3 - player);
}

// Place of a square on player 1's path, 0 at (1,1) to 55 at (8,1).
constexpr int16_t PathIndex(platform::TPoint p) {
    return static_cast<int16_t>(p.X % 2 == 1 ? 7 * (p.X - 1) + (p.Y - 1)
                                             : 7 * (p.X - 1) + (7 - p.Y));
}

constexpr int16_t PathDistance(platform::TPoint a, platform::TPoint b) {
    return static_cast<int16_t>(PathIndex(b) - PathIndex(a));
}

// The square one step further along the player's path. Beyond the goal it is off the board.
constexpr platform::TPoint NextSquare(platform::TPoint p, uint8_t player) {
    if (p.X % 2 != player % 2) {
        p.Y = static_cast<int16_t>(p.Y - 1);
    } else {
        p.Y = static_cast<int16_t>(p.Y + 1);
    }
    if (p.Y < 1 || p.Y > RowCount) {
        p.Y = static_cast<int16_t>(p.Y < 1 ? 1 - p.Y : 15 - p.Y);
        p.X = static_cast<int16_t>(player == 1 ? p.X + 1 : p.X - 1);
    }
    return p;
}

// The step counts the player may choose with piece 1 on p1 and piece 2 on p2: none once a piece
// is home or the pieces face each other on neighbouring squares, never beyond the other piece
// while they face each other, never beyond the goal.
constexpr uint8_t MoveOptions(platform::TPoint p1, platform::TPoint p2, uint8_t player) {
    if (p1 == platform::TPoint{8, 1} || p2 == platform::TPoint{1, 1}) {
        return OptionsNone;
    }
    int gap = PathDistance(p1, p2);
    if (gap == 1) {
        return OptionsNone;
    }
    if (gap == 2) {
        return Options1;
    }
    if (gap == 3) {
        return Options12;
    }
    if (player == 1 && p1.X == 8 && p1.Y <= 3) {
        if (p1.Y == 3) {
            return Options12;
        }
        if (p1.Y == 2) {
            return Options1;
        }
    }
    if (player == 2 && p2.X == 1 && p2.Y <= 3) {
        if (p2.Y == 3) {
            return Options12;
        }
        if (p2.Y == 2) {
            return Options1;
        }
    }
    return Options123;
}

// How many lanes a diversion carries the piece, and which way.
enum class TDiversionKind : uint8_t { None, Back, Forward };

struct TDiversion {
    TDiversionKind Kind = TDiversionKind::None;
    uint8_t Lanes = 0;
    friend bool operator==(const TDiversion&, const TDiversion&) = default;
};

// The side a player's diversions lead to: back towards its home, forward towards its goal.
constexpr int BackDx(uint8_t player) {
    return player == 1 ? -1 : 1;
}
constexpr int ForwardDx(uint8_t player) {
    return -BackDx(player);
}

// How many consecutive valves of the given colour lie on one side (dx -1 left, +1 right) of
// square p, each opening into the next lane of the same row.
uint8_t ValveRun(const TBoard& board, platform::TPoint p, int dx, uint8_t valveColour);

// Shortens a run of valves so that the piece stops short of the other piece's square.
constexpr uint8_t ClampRun(uint8_t run, platform::TPoint p, int dx, platform::TPoint other) {
    if (run > 0 && other.Y == p.Y) {
        int dist = (other.X - p.X) * dx;
        if (dist > 0 && dist <= run) {
            return static_cast<uint8_t>(dist - 1);
        }
    }
    return run;
}

// Picks the diversion from the unblocked runs on both sides: the way back first, then forward.
constexpr TDiversion ResolveDiversion(platform::TPoint p, platform::TPoint other, uint8_t player,
                                      uint8_t backRun, uint8_t forwardRun) {
    uint8_t back = ClampRun(backRun, p, BackDx(player), other);
    if (back > 0) {
        return {TDiversionKind::Back, back};
    }
    uint8_t forward = ClampRun(forwardRun, p, ForwardDx(player), other);
    if (forward > 0) {
        return {TDiversionKind::Forward, forward};
    }
    return {};
}

// The colour of the valves that stand open while a piece rests on a square of this colour: the
// valve colour one above it; none for corners and homes.
constexpr uint8_t OpenValveColour(uint8_t squareColour) {
    return squareColour <= 3 ? static_cast<uint8_t>(squareColour + 1) : 0;
}

// The diversion of the player's piece coming to rest on p while the other piece stands on other:
// the open valves are those of the colour under the other piece plus one.
TDiversion FindDiversion(const TBoard& board, platform::TPoint p, platform::TPoint other,
                         uint8_t player);
