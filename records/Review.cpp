#include "records/Review.h"

#include <utility>

TMoveReview ReviewMove(const TExactSolution& solution, const TMoveRecord& move) {
    TMoveReview review;
    review.Player = move.Player;
    review.Offered = move.Offered;
    review.Chosen = move.Chosen;
    review.Choice = move.Offered.size() == 2;
    review.Objective = solution.Objective();
    uint8_t offered = 0;
    for (uint8_t n : move.Offered) {
        offered = static_cast<uint8_t>(offered | (1 << n));
    }
    const platform::TPoint p1 = move.From[0];
    const platform::TPoint p2 = move.From[1];
    review.Best = solution.BestStep(p1, p2, move.Player, offered);
    const double side = move.Player == 1 ? 1.0 : -1.0;
    const double cost = side * (solution.StepValue(p1, p2, move.Player, review.Best) -
                                solution.StepValue(p1, p2, move.Player, move.Chosen));
    // Equal steps differ by rounding only; the best is at least as good as any other.
    review.Cost = cost > TExactSolution::ProofTolerance ? cost : 0.0;
    return review;
}

TGameReview ReviewGame(const TGameRecord& game, const TExactSolution& solution) {
    TGameReview review;
    review.Moves.reserve(game.Moves.size());
    for (const TMoveRecord& move : game.Moves) {
        TMoveReview m = ReviewMove(solution, move);
        if (m.Choice) {
            int k = m.Player - 1;
            ++review.Choices[k];
            review.BestChoices[k] += m.Cost == 0 ? 1 : 0;
            review.Lost[k] += m.Cost;
        }
        review.Moves.push_back(std::move(m));
    }
    return review;
}
