/*
 * Turns a solved board and a game record into figures, and the figures into English sentences.
 * Analyse drives the first half: it rates the position on the board, charts the chances move by
 * move, reviews the game and adds its choices to the series, but stops at the closing words when
 * the solution is absent or unproven. The text functions work from those results alone and share
 * one rounding rule, so that a figure shown as 0.0 has no sign and favours no one. Margins are
 * kept from player 1's side throughout; step ratings, luck and adjusted results are turned to the
 * player concerned.
 */
#include "records/Analysis.h"

#include "game/Scoring.h"

#include <cmath>
#include <cstdio>

using platform::TPoint;

namespace {

// The chances of an end that is certain.
TOutcomeChances Certain(const TGameRecord& game, TPoint p1, TPoint p2) {
    // The squares are tested before the flags: a piece on its goal square decides the result
    // whatever else the record says, and a draw is what remains.
    TOutcomeChances c;
    if (p1 == GoalSquare(1)) {
        c.Win1 = 1;
    } else if (p2 == GoalSquare(2)) {
        c.Win2 = 1;
    } else if (game.Endless) {
        c.Endless = 1;
    } else {
        c.Draw = 1;
    }
    return c;
}

// Figures are shown to one decimal: a figure that rounds to 0.0 is shown as nothing gained or
// lost, never as "+0.0" or "−0.0".
double Tenths(double points) {
    return std::round(std::fabs(points) * 10) / 10;
}

// Where player's piece stands after the last move of game, which has moves.
TPoint EndSquare(const TGameRecord& game, uint8_t player) {
    // Needs at least one move. Starting from the first move's From covers a player who never
    // moved: after a one-move game the other piece still stands there.
    TPoint p = game.Moves.front().From[player - 1];
    for (const TMoveRecord& move : game.Moves) {
        if (move.Player == player) {
            p = move.Rest;
        }
    }
    return p;
}

} // namespace

TPositionAnalysis AnalysePosition(const TExactSolution& solution,
                                  const TAnalysisPosition& position) {
    const TPoint p1 = position.P1;
    const TPoint p2 = position.P2;
    const uint8_t turn = position.Turn;
    TPositionAnalysis a;
    a.Turn = turn;
    a.Chances = solution.Chances(p1, p2, turn);
    a.Margin = solution.Value(p1, p2, turn);
    // Counts that the position does not allow are dropped. If none is left, the averaged figures
    // set above are returned with no steps and OfferMade false.
    const uint8_t offered = position.Offered & MoveOptions(p1, p2, turn);
    if (offered == OptionsNone) {
        return a;
    }
    const uint8_t best = solution.BestStep(p1, p2, turn, offered);
    // The solution's values are player 1's less player 2's, so they are negated for player 2: a
    // step value of -3.1 is rated +3.1 when player 2 is to move. Margin below is not negated.
    const double side = turn == 1 ? 1.0 : -1.0;
    for (uint8_t n = 1; n <= 3; ++n) {
        // Bit n stands for n steps: an offer of binary 1010 holds the counts 1 and 3.
        if ((offered & (1 << n)) != 0) {
            a.Steps.push_back({n, side * solution.StepValue(p1, p2, turn, n), n == best});
        }
    }
    a.OfferMade = true;
    a.Chances = solution.StepChances(p1, p2, turn, best);
    a.Margin = solution.StepValue(p1, p2, turn, best);
    return a;
}

std::vector<TOutcomeChances> GameChances(const TExactSolution& solution, const TGameRecord& game) {
    std::vector<TOutcomeChances> series;
    series.reserve(game.Moves.size() + 1);
    TPoint p1 = HomeSquare(1);
    TPoint p2 = HomeSquare(2);
    uint8_t turn = game.Starter == 2 ? 2 : 1;
    // The first move's own squares and player replace the defaults, since a record need not begin
    // with the pieces at home; Starter matters only while there are no moves.
    if (!game.Moves.empty()) {
        p1 = game.Moves.front().From[0];
        p2 = game.Moves.front().From[1];
        turn = game.Moves.front().Player;
    }
    series.push_back(solution.Chances(p1, p2, turn));
    for (const TMoveRecord& move : game.Moves) {
        (move.Player == 1 ? p1 : p2) = move.Rest;
        turn = static_cast<uint8_t>(3 - move.Player);
        // Comparing addresses works because move refers to the element in game.Moves itself; a
        // copy would never match.
        const bool lastMove = &move == &game.Moves.back();
        const bool ended = lastMove && !game.InProgress && !game.Unfinished;
        // A position the solution does not hold has no chances to look up, so it is charted as an
        // end too, even in mid-game.
        if (ended || !TExactSolution::IsPosition(p1, p2, turn)) {
            series.push_back(Certain(game, p1, p2));
        } else {
            series.push_back(solution.Chances(p1, p2, turn));
        }
    }
    return series;
}

std::vector<TPoint> OfferedSquares(const TMoveRecord& move) {
    std::vector<TPoint> squares;
    TPoint p = move.From[move.Player == 1 ? 0 : 1];
    uint8_t steps = 0;
    // p and steps carry over from one count to the next, so the counts must ascend: for 1 and 3
    // the piece goes one square, is noted, then goes two more.
    for (uint8_t n : move.Offered) {
        for (; steps < n; ++steps) {
            p = NextSquare(p, move.Player);
        }
        squares.push_back(p);
    }
    return squares;
}

TAnalysis Analyse(const TAnalysisSource& source) {
    TAnalysis a;
    a.Names = source.Names;
    a.AgainstTutor = source.AgainstTutor;
    a.Objective = source.Objective;
    // Game is dereferenced unchecked and must not be null; Solution may be.
    const TGameRecord& game = *source.Game;
    a.Proven = source.Solution != nullptr && source.Solution->Proven();
    if (!a.Proven) {
        a.End = source.DebugMoved ? DebugMovedText(game) : EndText(game, source.Names);
        return a;
    }
    const TExactSolution& solution = *source.Solution;
    if (source.Now && !source.DebugMoved &&
        TExactSolution::IsPosition(source.Now->P1, source.Now->P2, source.Now->Turn)) {
        a.Now = AnalysePosition(solution, *source.Now);
    }
    a.Chart = GameChances(solution, game);
    a.Review = ReviewGame(game, solution);
    a.Series = source.Series;
    // The game shown joins the series' earlier games where its costs are in points.
    if (a.Series && solution.Objective() == TObjective::Points) {
        ++a.Series->Games;
        for (int k = 0; k < 2; ++k) {
            a.Series->Choices[k] += ChoiceTally(a.Review, k + 1);
        }
    }
    a.End = source.DebugMoved ? DebugMovedText(game) : EndText(game, source.Names);
    return a;
}

std::string PointsText(double points, bool sign) {
    const double tenths = Tenths(points);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths);
    // The test is on the rounded figure, so 0.04 gives "0.0" with no sign. Without sign only the
    // size is shown: -3.14 gives "3.1", and the caller's words must tell the direction.
    if (!sign || tenths == 0) {
        return text;
    }
    // A real minus sign, U+2212, as print sets it, not the hyphen.
    return (points > 0 ? "+" : "\u2212") + std::string(text);
}

std::string PercentText(double chance) {
    // Within rounding of the solver's sums, a chance is none or certain.
    constexpr double sure = 1e-9;
    if (chance <= sure) {
        return "0%";
    }
    if (chance >= 1 - sure) {
        return "100%";
    }
    // Only the ends of the scale claim nothing or certainty.
    if (chance < 0.005) {
        return "<1%";
    }
    if (chance >= 0.995) {
        return ">99%";
    }
    return std::to_string(static_cast<int>(std::lround(chance * 100))) + "%";
}

std::string FigureText(double value, bool sign, TObjective objective) {
    // A value for wins is a fraction, scaled before rounding: 0.124 becomes "+12.4%".
    return objective == TObjective::Wins ? PointsText(value * 100, sign) + "%"
                                         : PointsText(value, sign);
}

std::string ObjectiveText(TObjective objective, bool proven) {
    const std::string play =
        objective == TObjective::Wins ? "Perfect play for wins" : "Perfect play for points";
    if (!proven) {
        return play + ": not proven on this board, so no figures are shown.";
    }
    return play + (objective == TObjective::Wins ? ": each side plays for the best chance of a win."
                                                 : ": each side plays for the most points.");
}

std::string MarginText(double margin, const std::array<std::string, 2>& names,
                       TObjective objective) {
    // A margin that rounds to 0.0, however small its sign, favours no one in words either.
    if (objective == TObjective::Wins) {
        // Scaled by 100 first, so that zero is judged on the percentage shown: 0.0004 is 0.04 %
        // and counts as even.
        if (Tenths(margin * 100) == 0) {
            return "Neither player is more likely to win";
        }
        // The sign picks the order of the names and the figure goes unsigned: -0.124 with Ann and
        // Bob reads "Bob's chance of a win is 12.4% above Ann's".
        return names[margin > 0 ? 0 : 1] + "'s chance of a win is " +
               FigureText(margin, false, objective) + " above " + names[margin > 0 ? 1 : 0] + "'s";
    }
    if (Tenths(margin) == 0) {
        return "Neither player is expected to gain any points";
    }
    return names[margin > 0 ? 0 : 1] + " is expected to gain " + PointsText(margin, false) +
           " points";
}

std::string NowText(const TPositionAnalysis& now, const std::array<std::string, 2>& names,
                    TObjective objective) {
    const std::string margin = MarginText(now.Margin, names, objective);
    return now.OfferMade ? margin : "Before the offer: " + margin;
}

std::string OfferedText(const std::vector<TStepRating>& steps, TObjective objective) {
    std::string text;
    for (const TStepRating& s : steps) {
        if (!text.empty()) {
            text += "; ";
        }
        // Values keep their sign here, being the mover's own gain or loss: "1 step: +2.0 — best; 3
        // steps: −0.5".
        text += std::to_string(s.Steps) + (s.Steps == 1 ? " step: " : " steps: ") +
                FigureText(s.Value, true, objective);
        // A single count offered is no choice, and no best is named.
        if (s.Best && steps.size() > 1) {
            text += " \u2014 best";
        }
    }
    return text;
}

std::string SummaryText(const TGameReview& review, int player, const std::string& name,
                        TObjective objective) {
    // The review's arrays count seats from 0, while ChoiceTally takes the player's number, 1 or 2.
    const int k = player - 1;
    const int choices = review.Choices[k];
    std::string text =
        name + ": " + std::to_string(choices) + (choices == 1 ? " choice, " : " choices, ") +
        std::to_string(review.BestChoices[k]) + " best, " +
        FigureText(review.Lost[k], false, objective) +
        (objective == TObjective::Wins ? " lost in the chance of a win" : " points lost") +
        ", luck " + FigureText(review.Luck[k], true, objective);
    if (objective != TObjective::Points) {
        return text; // the rating is calibrated in points
    }
    // What the game would have been with average offers: the result less the luck, in points.
    if (review.Ended) {
        // Turned to this player's side before the luck comes off: for player 2, a margin of 20 and
        // luck of -5 give -20 + 5, shown as "−15.0".
        const double result = k == 0 ? review.Margin : -review.Margin;
        text += ", luck-adjusted result " + PointsText(result - review.Luck[k], true);
    }
    return text + "; " + RatingText(RatePlay(ChoiceTally(review, player)));
}

std::string SeriesText(const TSeriesChoices& series, const std::array<std::string, 2>& names) {
    std::string text =
        "Series of " + std::to_string(series.Games) + (series.Games == 1 ? " game: " : " games: ");
    for (int k = 0; k < 2; ++k) {
        text += (k == 0 ? "" : "; ") + names[k] + ": " + RatingText(RatePlay(series.Choices[k]));
    }
    return text;
}

std::string EndText(const TGameRecord& game, const std::array<std::string, 2>& names) {
    if (game.InProgress) {
        return {};
    }
    // Winner is checked before it indexes names, as 0 or a number above 2 would reach outside the
    // array.
    if (game.Won && (game.Winner == 1 || game.Winner == 2)) {
        return names[game.Winner - 1] + " won the game.";
    }
    if (game.Unfinished) {
        return "The game was given up unfinished.";
    }
    if (game.Endless) {
        return "The game was drawn: it could never have ended.";
    }
    if (game.Bonus == 0) {
        return "The game was drawn.";
    }
    // The status line gives the bonus ("Draw (Bonus = 36)") but not who gains it: that is the
    // player whose piece came farther, where the pieces blocked each other.
    const std::string bonus =
        std::to_string(game.Bonus) + (game.Bonus == 1 ? " point." : " points.");
    // The record does not name the gainer, so it is worked out from the final squares; EndSquare
    // cannot be asked about a game without moves, hence the 0.
    const uint8_t gainer =
        game.Moves.empty() ? 0 : BlockedDraw(EndSquare(game, 1), EndSquare(game, 2)).Player;
    if (gainer == 1 || gainer == 2) {
        return "The game was drawn; " + names[gainer - 1] + " gains a bonus of " + bonus;
    }
    // A record read from a file may give a bonus that the squares it ends on do not.
    return "The game was drawn with a bonus of " + bonus;
}

std::string DebugMovedText(const TGameRecord& game) {
    if (game.Moves.empty()) {
        return "Debug moves were made before the first move: there is nothing to review.";
    }
    const std::size_t n = game.Moves.size();
    return "Debug moves were made after move " + std::to_string(n) + ": the review ends there.";
}
