// The computer opponent's game-tree search: exhaustive to a fixed depth, player 1 maximising and
// player 2 minimising, with the value blend that stands for the random choice of option pairs.
// Built once per decision from the board's colours; positions are path indices held by value. The
// moves at the root are MakeMove's; below it a move lands by index arithmetic and tables of the
// valves' runs, resolved by the rules' own ResolveDiversion: a table of every landing made by
// MakeMove took 85 us to build per decision, some 340 times a whole level-1 search.
#pragma once

#include "game/Position.h"
#include "game/Rules.h"

#include <cstdint>

class TPeltaGame;

// A search position: the squares of piece 1 and piece 2.
struct TSearchPos {
    platform::TPoint P1;
    platform::TPoint P2;
    friend bool operator==(const TSearchPos&, const TSearchPos&) = default;
};

// Sentinels of the search's values, seen from player 1.
constexpr int16_t WorstForPlayer1 = -32767;
constexpr int16_t WorstForPlayer2 = 32767;

// The value of a position once the search stops: a draw bonus while the pieces can still block
// each other, the race and 100 points once they have passed.
constexpr int16_t StaticValue(platform::TPoint p1, platform::TPoint p2) {
    int r1 = PathDistance(p1, GoalSquare(1));
    int r2 = PathDistance(p2, GoalSquare(2));
    int diff = (r2 < 0 ? -r2 : r2) - (r1 < 0 ? -r1 : r1);
    int gap = PathDistance(p1, p2);
    int v = ((diff < 0 ? -diff : diff) - 1) * diff;
    if (gap > 0) {
        v /= 5;
    } else if (diff != 0) {
        v += diff > 0 ? 100 : -100;
    }
    return static_cast<int16_t>(v);
}

class TPeltaSearch {
public:
    // Reads the board's colours and valves, and keeps the board for the moves at the root (made by
    // MakeMove); host lets the window in during deep searches.
    TPeltaSearch(const TBoard& board, TPeltaGame& host);
    // A search that never lets the window in, for checks that must not be interrupted.
    explicit TPeltaSearch(const TBoard& board);

    // The value of pos with player to move and depth plies left. Both squares must be on the board.
    int16_t Evaluate(TSearchPos pos, uint8_t player, uint8_t depth);
    // The computer's choice among the offered counts (a bit set of at most two): the best value
    // for the player searched depth (at least 1) plies deep, the smaller count on a tie. Two steps
    // from a goal only one ply is searched.
    uint8_t Choose(TSearchPos pos, uint8_t player, uint8_t depth, uint8_t offered);

    // The path index where the mover's piece comes to rest after steps from mover (path
    // indices), diverted as MakeMove diverts it; its goal, undiverted, when it gets there. The
    // exact solution's graph is built from it, a table lookup where MakeMove walks the steps.
    int RestIndex(uint8_t player, int mover, int other, int steps) const;

    // Positions evaluated so far, leaves included.
    uint32_t Nodes = 0;

private:
    template <int Player> int Eval(int i1, int i2, int depth);
    template <int Player> int Land(int mover, int other) const;

    // The valve on one side of a square and how many valves of its colour follow in a row.
    struct TSide {
        uint8_t Valve = 0;
        uint8_t Run = 0;
    };

    const TBoard* Board;
    TPeltaGame* Host; // nullptr: the window is never let in
    uint8_t Colour[PathLength] = {};
    TSide Left[PathLength] = {};
    TSide Right[PathLength] = {};
};
