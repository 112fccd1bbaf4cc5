// Games between two computers that can never end. The positions a game has passed through are
// remembered; from one that comes again, the positions that the two searches can lead to are
// followed until one of them ends the game or none is left.
#pragma once

#include "game/ExactSolution.h"
#include "game/Search.h"

#include <array>
#include <bitset>
#include <cstdint>

// The positions of one game: the squares of both pieces and the player to move (the open valves
// follow from the squares).
class TPositionHistory {
public:
    // Forgets every position: a new game, or other players.
    void Clear();
    // Remembers the position; tells whether it had occurred before.
    bool Repeats(TSearchPos pos, uint8_t player);
    // Whether a game between computers of the given levels (1..10 or a Perfect level, indexed by
    // player 1 and 2) can never end from pos with player to move: every option pair a turn can
    // offer, each answered by that computer's choice (a Perfect seat's by PerfectChoice from its
    // proven solution in solutions, or none where the board is unproven), leads only to positions
    // where no piece is blocked and no choice reaches a goal. Draws no random numbers and never
    // lets the window in. What it learns is kept until Clear, so the board, the levels and the
    // solutions must stay the same until then.
    bool CanNeverEnd(const TBoard& board, TSearchPos pos, uint8_t player,
                     const std::array<uint8_t, 3>& levels,
                     const std::array<const TExactSolution*, 3>& solutions);

    friend bool operator==(const TPositionHistory&, const TPositionHistory&) = default;

private:
    static constexpr int PositionCount = PathLength * PathLength * 2;
    static std::size_t Key(TSearchPos pos, uint8_t player);

    std::bitset<PositionCount> Seen;
    std::bitset<PositionCount> CanEnd; // positions from which an end has been found
};
