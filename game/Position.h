// A position of a game and the one move function: every user of the rules (the move driver, the
// search, the solver's graph, the endless-game walk, the records) applies a step count through
// MakeMove and reads what happened from its outcome.
#pragma once

#include "game/Rules.h"
#include "platform/core/Types.h"

#include <cstdint>

// The board, both pieces' squares and the player to move. The board is held by pointer: its
// colours and valves stay the same for a whole game, so a position copies in a few bytes.
struct TPosition {
    const TBoard* Board = nullptr;
    platform::TPoint P1;
    platform::TPoint P2;
    uint8_t Turn = 0; // 0 once the game is over

    platform::TPoint& Piece(uint8_t player) { return player == 1 ? P1 : P2; }
    platform::TPoint Piece(uint8_t player) const { return player == 1 ? P1 : P2; }
};

// How a game ends. A move ends it by a win or by leaving the pieces blocked; the turn flow ends
// a game between two computers that could never finish it.
enum class TGameEndKind : uint8_t { None, Win, BlockedDraw, EndlessDraw };

struct TMoveOutcome {
    uint8_t Player = 0;      // the mover
    platform::TPoint From;   // the mover's square before the move
    uint8_t Taken = 0;       // steps taken; fewer than asked only by a move beyond the goal
    bool Overran = false;    // such a move: it stopped on the goal
    platform::TPoint Landed; // where the steps ended
    TDiversion Diversion;    // through the valves beside Landed
    platform::TPoint Rest;   // where the piece came to rest
    uint8_t OpenedValve = 0; // valve colour 1..4 that opens as the piece rests there; 0 none
    TGameEndKind End = TGameEndKind::None;
    uint8_t Gainer = 0; // who gains points by the end: the winner, or a draw's bonus taker
    uint16_t Bonus = 0; // a win's points beyond 100, or a blocked draw's bonus

    // What Gainer adds to its score.
    uint16_t Points() const {
        return static_cast<uint16_t>(End == TGameEndKind::Win ? 100 + Bonus : Bonus);
    }
};

// Moves the piece of pos.Turn by steps along its path, diverts it through an open valve where it
// comes to rest, and hands the turn over (to 0 when the move ended the game). The caller has
// checked the count against the options; a count beyond the goal stops the piece on its goal.
TMoveOutcome MakeMove(TPosition& pos, uint8_t steps);
