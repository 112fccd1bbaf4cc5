/*
 * Measures recorded moves against the values of a solved board. ReviewMove rates one move, and
 * ReviewGame adds those results up per player and values the start and, for a game stopped early,
 * the place where it stopped. GameMargin gives the signed result, and ChoiceTally hands one
 * player's sums to the rating.
 */
#include "records/Review.h"

#include "game/Offer.h"
#include "game/Scoring.h"

#include <utility>

using platform::TPoint;

TMoveReview ReviewMove(const TExactSolution& solution, const TMoveRecord& move) {
    TMoveReview review;
    review.Player = move.Player;
    review.Offered = move.Offered;
    review.Chosen = move.Chosen;
    review.Choice = move.Offered.size() == 2;
    review.Objective = solution.Objective();
    const uint8_t offered = TOffer::OfList(move.Offered).Counts;
    const platform::TPoint p1 = move.From[0];
    const platform::TPoint p2 = move.From[1];
    review.Best = solution.BestStep(p1, p2, move.Player, offered);
    // Values are seen from player 1's side, so player 2's differences change sign: with a best of
    // -12 and a chosen -4, the cost is -1 * (-12 + 4) = 8.
    const double side = move.Player == 1 ? 1.0 : -1.0;
    const double best = solution.StepValue(p1, p2, move.Player, review.Best);
    review.Luck = side * (best - solution.Value(p1, p2, move.Player));
    const double cost = side * (best - solution.StepValue(p1, p2, move.Player, move.Chosen));
    // Equal steps differ by rounding only; the best is at least as good as any other.
    review.Cost = cost > TExactSolution::ProofTolerance ? cost : 0.0;
    return review;
}

TGameReview ReviewGame(const TGameRecord& game, const TExactSolution& solution) {
    TGameReview review;
    review.Moves.reserve(game.Moves.size());
    if (!game.Moves.empty()) {
        const TMoveRecord& first = game.Moves.front();
        review.Start = solution.Value(first.From[0], first.From[1], first.Player);
        const TMoveRecord& last = game.Moves.back();
        TPoint p1 = last.From[0];
        // The last record holds where the pieces stood before the move, so the mover's piece is
        // put where it came to rest before the position is valued.
        TPoint p2 = last.From[1];
        (last.Player == 1 ? p1 : p2) = last.Rest;
        const auto turn = static_cast<uint8_t>(3 - last.Player);
        const bool ended = !game.InProgress && !game.Unfinished && !game.Endless;
        if (!ended && TExactSolution::IsPosition(p1, p2, turn)) {
            review.Rest = solution.Value(p1, p2, turn);
        }
    }
    review.Ended = !game.InProgress;
    review.Margin = GameMargin(game);
    for (const TMoveRecord& move : game.Moves) {
        TMoveReview m = ReviewMove(solution, move);
        // Luck counts for each move, even with a single count offered; the sums below take real
        // choices only.
        review.Luck[m.Player - 1] += m.Luck;
        if (m.Choice) {
            int k = m.Player - 1;
            ++review.Choices[k];
            // The exact comparison with 0 works because ReviewMove sets costs within the tolerance
            // to 0.
            review.BestChoices[k] += m.Cost == 0 ? 1 : 0;
            review.Lost[k] += m.Cost;
            review.LostSquares[k] += m.Cost * m.Cost;
        }
        review.Moves.push_back(std::move(m));
    }
    return review;
}

TChoiceTally ChoiceTally(const TGameReview& review, int player) {
    const int k = player - 1;
    return {static_cast<uint32_t>(review.Choices[k]), review.Lost[k], review.LostSquares[k]};
}

int GameMargin(const TGameRecord& game) {
    if (game.Won) {
        // A win by player 2 with a bonus of 7 gives -107.
        const int points = 100 + game.Bonus;
        return game.Winner == 1 ? points : -points;
    }
    if (game.InProgress || game.Unfinished || game.Endless || game.Moves.empty() ||
        game.Bonus == 0) {
        return 0;
    }
    // A draw's bonus goes to the player whose piece came farther before they blocked each other.
    const TMoveRecord& last = game.Moves.back();
    TPoint p[2] = {last.From[0], last.From[1]};
    p[last.Player - 1] = last.Rest;
    return BlockedDraw(p[0], p[1]).Player == 1 ? game.Bonus : -game.Bonus;
}
