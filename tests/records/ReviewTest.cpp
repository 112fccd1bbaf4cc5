// The review against perfect play: a move's cost on a board whose values can be worked out by
// hand, and pelta-cli analyse on traced games, checked against the solution's own step values.
#include "records/Review.h"
#include "game/ExactSolution.h"
#include "platform/core/Random.h"
#include "records/Json.h"
#include "records/TraceWriter.h"
#include "tests/records/Boards.h"
#include "tools/AnalyseCommand.h"
#include "tools/SelfPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace platform;

namespace {

TMoveRecord Move(uint8_t player, TPoint p1, TPoint p2, uint8_t chosen) {
    TMoveRecord move;
    move.Player = player;
    move.From[0] = p1;
    move.From[1] = p2;
    move.Offered = {1, 2};
    move.Chosen = chosen;
    return move;
}

} // namespace

// Two squares from its goal with {1,2} offered, the mover wins at once with 2: 100 points and the
// bonus for the 31 squares the other piece still has to go, 100 + 31 * 30 / 2 = 565. With 1 it
// wins on its next move instead, after the other piece has come 2 or 3 squares nearer (each
// offered at 1/2, the other taking the larger): (100 + 29 * 28 / 2 + 100 + 28 * 27 / 2) / 2 = 492.
// So 1 costs 73 points, for either player.
TEST(Review, AMoveCostsTheBestValueMinusTheChosenFromTheMoversSide) {
    TExactSolution solution;
    solution.Solve(BoardWithoutDiversions());
    struct TCase {
        const char* What;
        uint8_t Player;
        TPoint P1, P2;
    } const cases[] = {
        {"player 1 in the last lane", 1, {8, 3}, {5, 4}},
        {"player 2 in the first lane", 2, {4, 4}, {1, 3}},
    };
    for (const TCase& c : cases) {
        TMoveReview one = ReviewMove(solution, Move(c.Player, c.P1, c.P2, 1));
        EXPECT_EQ(one.Best, 2) << c.What;
        EXPECT_NEAR(one.Cost, 73.0, 1e-9) << c.What;
        EXPECT_TRUE(one.Costly()) << c.What;
        TMoveReview two = ReviewMove(solution, Move(c.Player, c.P1, c.P2, 2));
        EXPECT_EQ(two.Cost, 0.0) << c.What;
        EXPECT_FALSE(two.Costly()) << c.What;
    }
}

// Played for wins, the same step 1 costs nothing: it wins for certain one move later. A cost is
// in the terms of the solution, and a choice for wins is costly from 5 % of a win.
TEST(Review, ForWinsACostIsAChanceOfAWin) {
    TExactSolution solution;
    solution.Solve(BoardWithoutDiversions(), TObjective::Wins);
    const TMoveReview one = ReviewMove(solution, Move(1, {8, 3}, {5, 4}, 1));
    EXPECT_EQ(one.Objective, TObjective::Wins);
    EXPECT_EQ(one.Cost, 0.0);
    EXPECT_FALSE(one.Costly());
    TMoveReview m = one;
    for (const auto& [cost, costly] : {std::pair{0.049, false}, std::pair{0.05, true}}) {
        m.Cost = cost;
        EXPECT_EQ(m.Costly(), costly) << cost;
    }
}

// Every move of traced games: its cost is the best offered step's value minus the chosen one's
// from the mover's side, never negative; the summary adds the choices up.
TEST(Review, AnalyseReviewsEveryTracedMove) {
    SetRandSeed(21);
    THeadlessGame headless(2, 6, "Ann", "Bob");
    std::vector<TGameRecord> games;
    std::ostringstream trace;
    for (int g = 1; g <= 3; ++g) {
        games.push_back(headless.PlayGame(g));
        WriteTrace(trace, games.back());
    }
    std::istringstream in(trace.str());
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunAnalyse({"--json", "-"}, in, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    std::istringstream lines(out.str());
    std::string line;
    TExactSolution solution;
    for (std::size_t g = 0; g < games.size(); ++g) {
        solution.Solve(games[g].Board);
        int choices[2] = {};
        double lost[2] = {};
        for (std::size_t m = 0; m < games[g].Moves.size(); ++m) {
            const TMoveRecord& move = games[g].Moves[m];
            ASSERT_TRUE(std::getline(lines, line));
            TJsonValue object;
            TJsonError error;
            ASSERT_TRUE(ParseJson(line, object, error)) << line;
            EXPECT_EQ(object.Find("game")->Number, double(g + 1)) << line;
            EXPECT_EQ(object.Find("move")->Number, double(m + 1)) << line;
            EXPECT_EQ(object.Find("chosen")->Number, move.Chosen) << line;
            double side = move.Player == 1 ? 1 : -1;
            double best = -1e300;
            for (uint8_t n : move.Offered) {
                best = std::max(
                    best, side * solution.StepValue(move.From[0], move.From[1], move.Player, n));
            }
            double expected = best - side * solution.StepValue(move.From[0], move.From[1],
                                                               move.Player, move.Chosen);
            double cost = object.Find("cost")->Number;
            EXPECT_GE(cost, 0.0) << line;
            EXPECT_NEAR(cost, expected, 1e-6) << line;
            if (move.Offered.size() == 2) {
                ++choices[move.Player - 1];
                lost[move.Player - 1] += cost;
            }
        }
        ASSERT_TRUE(std::getline(lines, line));
        TJsonValue summary;
        TJsonError error;
        ASSERT_TRUE(ParseJson(line, summary, error)) << line;
        ASSERT_NE(summary.Find("summary"), nullptr) << line;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(summary.Find("choices")->Items[k].Number, choices[k]) << line;
            EXPECT_NEAR(summary.Find("lost")->Items[k].Number, lost[k], 1e-6) << line;
        }
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more lines than moves and summaries: " << line;
}

// A damaged file names its line and changes nothing else; a missing file says why.
TEST(Review, AnalyseRefusesWhatItCannotRead) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Input;
        std::string Error;
    } const cases[] = {
        {{"-"}, "{\"type\":\"move\"}\n", "pelta-cli analyse: standard input: line 1: "},
        {{"/nonexistent/game.jsonl"},
         "",
         "pelta-cli analyse: /nonexistent/game.jsonl: No such file"},
        {{}, "", "a file is needed"},
        {{"--jsn", "-"}, "", "unexpected argument '--jsn'"},
    };
    for (const TCase& c : cases) {
        std::istringstream in(c.Input);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunAnalyse(c.Args, in, out, err), 2) << c.Error;
        EXPECT_NE(err.str().find(c.Error), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}
