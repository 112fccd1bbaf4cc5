// The choice of a Perfect player and of the hint: the exact solution's best step for the offered
// pair, and what each Perfect seat plays for.
#pragma once

#include "game/ExactSolution.h"
#include "game/Search.h"

#include <cstdint>

// The objective of a seat of that level: wins for the Perfect player for wins, points for any
// other.
TObjective PerfectObjective(uint8_t level);

// The best of the offered counts (a bit set, as a turn offers them) for player to move from pos,
// the smaller of two equal ones, from solution, a proven solution of board. Where there is none
// (the solver could not prove the board) or it does not hold the position (only the hidden debug
// moves make one: both pieces on one square), the search at the deepest level chooses, without
// letting the window in.
uint8_t PerfectChoice(const TExactSolution* solution, const TBoard& board, TSearchPos pos,
                      uint8_t player, uint8_t offered);
