// The choice of the Perfect player and of the hint: the exact solution's best step for the offered
// pair.
#pragma once

#include "game/ExactSolution.h"
#include "game/Search.h"

#include <cstdint>

// The best of the offered counts (a bit set, as a turn offers them) for player to move from pos,
// the smaller of two equal ones, from the solution of board. Only the hidden debug moves can make
// a position the solution does not hold (both pieces on one square); there the search at the
// deepest level chooses, without letting the window in.
uint8_t PerfectChoice(const TExactSolution& solution, const TBoard& board, TSearchPos pos,
                      uint8_t player, uint8_t offered);
