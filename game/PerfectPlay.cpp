/*
 * Maps a seat's level to its objective and picks a step from the solution, with a search built on
 * the spot as the fallback.
 */
#include "game/PerfectPlay.h"

#include "game/Levels.h"

TObjective PerfectObjective(uint8_t level) {
    return level == PerfectWinsLevel ? TObjective::Wins : TObjective::Points;
}

uint8_t PerfectChoice(const TExactSolution* solution, const TBoard& board, TSearchPos pos,
                      uint8_t player, uint8_t offered) {
    // The null test comes first, because BestStep below needs a solution.
    if (solution == nullptr || !TExactSolution::IsPosition(pos.P1, pos.P2, player)) {
        return TPeltaSearch(board).Choose(pos, player, MaxSearchLevel, offered);
    }
    return solution->BestStep(pos.P1, pos.P2, player, offered);
}
