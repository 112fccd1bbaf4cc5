// The exact solution: values worked out by hand on chosen boards (a win in one, blocked ends, a
// loop made by back diversions), and over the game's own boards that every value is the
// chance-weighted best of its steps and that each side's policy holds its values against the
// other side's best answer, found here by value iteration over the plain rules; the boards that
// once went unproven; the check of the proof, which must refuse a wrong value or policy; and the
// objective of wins.
#include "GameFixture.h"

#include "game/ExactSolution.h"
#include "game/PositionGraph.h"
#include "game/Scoring.h"
#include "game/SolutionCheck.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace platform;

namespace {

constexpr double Tolerance = 1e-9;

// The board of game 1 of a selfplay run with this seed: the starter's draw, then the set-up.
TBoard GameBoard(uint32_t seed) {
    SetRandSeed(seed);
    Random(100);
    TPeltaGame game;
    game.SetUpBoard();
    return game.GameState().Board;
}

struct TPos {
    TPoint P1;
    TPoint P2;
    uint8_t Turn;
};

std::vector<TPos> AllPositions() {
    std::vector<TPos> all;
    for (uint8_t turn = 1; turn <= 2; ++turn) {
        for (int i1 = 0; i1 < PathLength; ++i1) {
            for (int i2 = 0; i2 < PathLength; ++i2) {
                TPoint p1 = PathSquare(i1);
                TPoint p2 = PathSquare(i2);
                if (TExactSolution::IsPosition(p1, p2, turn)) {
                    all.push_back({p1, p2, turn});
                }
            }
        }
    }
    return all;
}

// The pairs a position can offer.
std::vector<uint8_t> Offers(uint8_t options) {
    if (options == Options1) {
        return {Options1};
    }
    if (options == Options12) {
        return {Options12};
    }
    return {Options12, Options23};
}

double BestOf(uint8_t turn, double a, double b) {
    return turn == 1 ? std::max(a, b) : std::min(a, b);
}

TEST(ExactSolutionTest, CountsEveryPositionOnce) {
    EXPECT_EQ(AllPositions().size(), static_cast<std::size_t>(TExactSolution::PositionCount));
}

TEST(ExactSolutionTest, WinInOneTakesTheWinningStep) {
    TExactSolution solution;
    solution.Solve(PlainBoard());
    // Player 1 two steps from its goal, piece 2 four squares from its own: 100 + 4 * 3 / 2.
    EXPECT_DOUBLE_EQ(solution.Value({8, 3}, {1, 5}, 1), 106);
    EXPECT_DOUBLE_EQ(solution.StepValue({8, 3}, {1, 5}, 1, 2), 106);
    EXPECT_EQ(solution.BestStep({8, 3}, {1, 5}, 1, Options12), 2);
    EXPECT_DOUBLE_EQ(solution.Chances({8, 3}, {1, 5}, 1).Win1, 1);
    // The same for player 2, one step from its goal with piece 1 ten squares from its own.
    EXPECT_DOUBLE_EQ(solution.Value(PathSquare(45), {1, 2}, 2), -145);
    EXPECT_EQ(solution.BestStep(PathSquare(45), {1, 2}, 2, Options1), 1);
    EXPECT_DOUBLE_EQ(solution.Chances(PathSquare(45), {1, 2}, 2).Win2, 1);
    EXPECT_TRUE(solution.TieFree(PathSquare(45), {1, 2}, 2));
}

TEST(ExactSolutionTest, BlockedPositionsHoldTheirDrawBonus) {
    struct TCase {
        int Travelled1;
        int Travelled2;
        double Value;
    };
    // Pieces side by side: 54 squares travelled between them.
    const TCase cases[] = {{25, 29, -2}, {26, 28, 0}, {29, 25, 2}, {17, 37, -76}, {0, 54, -572}};
    TExactSolution solution;
    solution.Solve(PlainBoard());
    for (const TCase& c : cases) {
        TPoint p1 = PathSquare(c.Travelled1);
        TPoint p2 = PathSquare(55 - c.Travelled2);
        for (uint8_t turn = 1; turn <= 2; ++turn) {
            SCOPED_TRACE(testing::Message() << c.Travelled1 << " and " << c.Travelled2);
            EXPECT_TRUE(solution.Blocked(p1, p2, turn));
            EXPECT_DOUBLE_EQ(solution.Value(p1, p2, turn), c.Value);
            TOutcomeChances chances = solution.Chances(p1, p2, turn);
            EXPECT_DOUBLE_EQ(chances.Draw, 1);
            EXPECT_DOUBLE_EQ(chances.Endless, 0);
        }
    }
}

// Piece 1 on (7,6) and piece 2 on (2,6), both on colour 0, so valves of colour 1 are open: three
// steps carry piece 1 round to (8,6), whose left valve sends it back to (7,6); three steps carry
// piece 2 round to (1,6), whose right valve sends it back to (2,6). Either side offered {2,3} can
// keep the position for the other to move, or leave it. The board is its own mirror image, so a
// position's value is minus that of its mirror with the other side to move.
TBoard LoopBoard() {
    return MakeBoard(
        {"50000006", "00000000", "00000000", "00000000", "00000000", "00000000", "40000004"},
        {".......", ".......", ".......", ".......", ".......", "1.....1", "......."});
}

TPoint Mirror(TPoint p) {
    return {static_cast<int16_t>(9 - p.X), p.Y};
}

TEST(ExactSolutionTest, LoopOfBackDiversionsIsSolvedAsTheMirrorDemands) {
    TExactSolution solution;
    solution.Solve(LoopBoard());
    ASSERT_TRUE(solution.Statistics().Proven);
    const TPoint p1{7, 6};
    const TPoint p2{2, 6};
    for (const TPos& pos : AllPositions()) {
        EXPECT_NEAR(
            solution.Value(pos.P1, pos.P2, pos.Turn),
            -solution.Value(Mirror(pos.P2), Mirror(pos.P1), static_cast<uint8_t>(3 - pos.Turn)),
            Tolerance);
    }
    // Three steps keep the loop: the same squares with the other side to move. By the mirror,
    // keeping it gives the side to move minus what moving is worth to it, u; so it keeps the
    // loop with {2,3} only if -u beats leaving by two steps, and the same holds for the other
    // side.
    double u = solution.Value(p1, p2, 1);
    EXPECT_DOUBLE_EQ(solution.StepValue(p1, p2, 1, 3), solution.Value(p1, p2, 2));
    EXPECT_DOUBLE_EQ(solution.Value(p1, p2, 2), -u);
    EXPECT_DOUBLE_EQ(solution.StepValue(p1, p2, 2, 3), u);
    double leave = solution.StepValue(p1, p2, 1, 2);
    uint8_t keeps = -u > leave + Tolerance ? 3 : 2;
    EXPECT_EQ(solution.BestStep(p1, p2, 1, Options23), keeps);
    EXPECT_EQ(solution.BestStep(p1, p2, 2, Options23), keeps);
    // Every other turn at the most offers {1,2}, which leave the loop: it never goes on for ever.
    EXPECT_NEAR(solution.Chances(p1, p2, 1).Endless, 0, Tolerance);
    EXPECT_NEAR(solution.Chances(p1, p2, 2).Endless, 0, Tolerance);
}

// The best answer of one side to the other side's policy, by Gauss-Seidel value iteration over
// the plain rules. Where the answering side can keep the play going for ever against the policy
// it may stop for the 0 of a game that never ends; a play that goes on otherwise is valued as
// worst for it, so the iteration comes down to the answer from above.
std::vector<double> BestAnswer(const TBoard& board, const TExactSolution& solution,
                               uint8_t answering, const std::vector<TPos>& all,
                               TObjective objective) {
    const bool wins = objective == TObjective::Wins;
    const auto index = [](TPoint p1, TPoint p2, uint8_t turn) {
        return ((turn - 1) * PathLength + PathIndex(p1)) * PathLength + PathIndex(p2);
    };
    std::vector<int> at(2 * PathLength * PathLength, -1);
    for (std::size_t k = 0; k < all.size(); ++k) {
        at[index(all[k].P1, all[k].P2, all[k].Turn)] = static_cast<int>(k);
    }
    // Each step's successor, or -1 with the end's value.
    struct TStepTo {
        int Next = -1;
        double End = 0;
    };
    std::vector<std::array<TStepTo, 4>> steps(all.size());
    std::vector<uint8_t> options(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        const TPos& pos = all[k];
        options[k] = MoveOptions(pos.P1, pos.P2, pos.Turn);
        for (uint8_t n = 1; n <= 3; ++n) {
            if ((options[k] & (1 << n)) == 0) {
                continue;
            }
            TPosition moved{&board, pos.P1, pos.P2, pos.Turn};
            MakeMove(moved, n);
            TSearchPos child{moved.P1, moved.P2};
            TPoint mover = pos.Turn == 1 ? child.P1 : child.P2;
            auto next = static_cast<uint8_t>(3 - pos.Turn);
            if (mover == GoalSquare(pos.Turn)) {
                double points =
                    wins ? 1.0 : WinPoints(pos.Turn, pos.Turn == 1 ? child.P2 : child.P1);
                steps[k][n].End = pos.Turn == 1 ? points : -points;
            } else if (MoveOptions(child.P1, child.P2, next) == OptionsNone) {
                TBlockedDraw draw = BlockedDraw(child.P1, child.P2);
                double bonus = wins ? 0.0 : double(draw.Bonus);
                steps[k][n].End = draw.Player == 1 ? bonus : -bonus;
            } else {
                steps[k][n].Next = at[index(child.P1, child.P2, next)];
            }
        }
    }
    // Per position and offer, the steps it may take: every step of the offer for the answering
    // side, the policy's step for the other.
    struct TOffer {
        std::vector<TStepTo> Steps;
    };
    std::vector<std::vector<TOffer>> offers(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (options[k] == OptionsNone) {
            continue;
        }
        for (uint8_t offer : Offers(options[k])) {
            TOffer o;
            for (uint8_t n = 1; n <= 3; ++n) {
                if ((offer & (1 << n)) == 0) {
                    continue;
                }
                if (all[k].Turn == answering ||
                    n == solution.BestStep(all[k].P1, all[k].P2, all[k].Turn, offer)) {
                    o.Steps.push_back(steps[k][n]);
                }
            }
            offers[k].push_back(o);
        }
    }
    // Where the answering side can hold the play for ever: the largest set from which, in every
    // offer, one allowed step stays in it (the answering side) or every allowed step does.
    std::vector<uint8_t> keeps(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        keeps[k] = options[k] != OptionsNone ? 1 : 0;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (keeps[k] == 0) {
                continue;
            }
            bool holds = true;
            for (const TOffer& offer : offers[k]) {
                bool any = false;
                bool every = true;
                for (const TStepTo& step : offer.Steps) {
                    bool in = step.Next >= 0 && keeps[step.Next] != 0;
                    any = any || in;
                    every = every && in;
                }
                holds = holds && (all[k].Turn == answering ? any : every);
            }
            if (!holds) {
                keeps[k] = 0;
                changed = true;
            }
        }
    }
    const double bound = wins ? 2 : 2000;
    const double worst = answering == 2 ? bound : -bound;
    std::vector<double> v(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        v[k] =
            options[k] == OptionsNone ? solution.Value(all[k].P1, all[k].P2, all[k].Turn) : worst;
    }
    for (int sweep = 0; sweep < 100000; ++sweep) {
        double change = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (options[k] == OptionsNone) {
                continue;
            }
            double sum = 0;
            for (const TOffer& offer : offers[k]) {
                double best = all[k].Turn == 1 ? -1e300 : 1e300;
                for (const TStepTo& step : offer.Steps) {
                    best = BestOf(all[k].Turn, best, step.Next >= 0 ? v[step.Next] : step.End);
                }
                sum += best;
            }
            double value = sum / static_cast<double>(offers[k].size());
            if (keeps[k] != 0) {
                value = BestOf(answering, value, 0.0);
            }
            change = std::max(change, std::abs(value - v[k]));
            v[k] = value;
        }
        if (change < 1e-13) {
            break;
        }
    }
    return v;
}

void ExpectProvenAgainstBestAnswers(uint32_t seed, TObjective objective = TObjective::Points) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TBoard board = GameBoard(seed);
    TExactSolution solution;
    solution.Solve(board, objective);
    EXPECT_TRUE(solution.Proven());
    std::vector<TPos> all = AllPositions();
    for (uint8_t answering = 1; answering <= 2; ++answering) {
        std::vector<double> answer = BestAnswer(board, solution, answering, all, objective);
        double worst = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            double shortfall =
                std::abs(answer[k] - solution.Value(all[k].P1, all[k].P2, all[k].Turn));
            worst = std::max(worst, shortfall);
        }
        EXPECT_LE(worst, Tolerance) << "player " << int(answering) << " answering";
    }
}

TEST(ExactSolutionTest, EveryValueIsTheChanceWeightedBestOfItsSteps) {
    TExactSolution solution;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        solution.Solve(GameBoard(seed));
        ASSERT_TRUE(solution.Statistics().Proven);
        double worst = 0;
        for (const TPos& pos : AllPositions()) {
            if (solution.Blocked(pos.P1, pos.P2, pos.Turn)) {
                continue;
            }
            uint8_t options = MoveOptions(pos.P1, pos.P2, pos.Turn);
            double sum = 0;
            std::vector<uint8_t> offers = Offers(options);
            for (uint8_t offer : offers) {
                uint8_t a = offer == Options23 ? 2 : 1;
                double qa = solution.StepValue(pos.P1, pos.P2, pos.Turn, a);
                double best = qa;
                if (offer != Options1) {
                    double qb = solution.StepValue(pos.P1, pos.P2, pos.Turn, a + 1);
                    best = BestOf(pos.Turn, qa, qb);
                    // The best step is optimal, and the smaller one unless the larger is better.
                    uint8_t chosen = solution.BestStep(pos.P1, pos.P2, pos.Turn, offer);
                    EXPECT_NEAR(solution.StepValue(pos.P1, pos.P2, pos.Turn, chosen), best,
                                Tolerance);
                }
                sum += best;
            }
            double value = solution.Value(pos.P1, pos.P2, pos.Turn);
            worst = std::max(worst, std::abs(sum / static_cast<double>(offers.size()) - value));
            TOutcomeChances c = solution.Chances(pos.P1, pos.P2, pos.Turn);
            EXPECT_NEAR(c.Win1 + c.Draw + c.Win2 + c.Endless, 1, Tolerance);
        }
        EXPECT_LE(worst, Tolerance);
    }
}

TEST(ExactSolutionTest, EachSidesPolicyHoldsItsValuesAgainstTheBestAnswer) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        ExpectProvenAgainstBestAnswers(seed);
    }
}

// Boards on which the greedy policies of value iteration's values, ties to the smaller step, fail
// the proof: a side that gains goes round a loop for ever, or keeps it where the other side could.
// Strategy iteration must prove them.
TEST(ExactSolutionTest, BoardsWhoseGreedyPoliciesLoopAreStillProven) {
    for (uint32_t seed : {709u, 2460u, 4106u}) {
        TExactSolution solution;
        solution.Solve(GameBoard(seed));
        EXPECT_GT(solution.Statistics().StrategyIterations, 0u) << "seed " << seed;
        ExpectProvenAgainstBestAnswers(seed);
    }
}

// The starter of solve --seed S: the first game's, with both pieces on their home squares.
uint8_t Starter(uint32_t seed) {
    SetRandSeed(seed);
    TPeltaGame game;
    game.DrawFirstStarter();
    return game.GameState().NextStarter;
}

// Boards on which strategy iteration that switched both sides at once went round in circles, or
// stopped on a policy that kept every game going for ever: every one of seeds 1 to 110,000, three
// of them checked against an independent solver's start values (to its two decimals), and two
// against the tests' own best answers. Then boards on which one side's strategy iteration alone
// fell short of the proof.
TEST(ExactSolutionTest, BoardsThatOnceWentUnprovenAreProven) {
    struct TCase {
        uint32_t Seed;
        double Start; // NaN: no reference
    };
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    const TCase cases[] = {
        {4062, -47.45}, {4106, 9.86},   {7731, None},  {10135, None}, {12801, None}, {13928, None},
        {16312, None},  {20200, 19.43}, {23298, None}, {28275, None}, {31390, None}, {45810, None},
        {46973, None},  {47871, None},  {48934, None}, {58778, None}, {63514, None}, {76380, None},
        {81938, None},  {93855, None},  {3983, None},  {10916, None}};
    TExactSolution solution;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.Seed);
        solution.Solve(GameBoard(c.Seed));
        EXPECT_TRUE(solution.Proven());
        if (!std::isnan(c.Start)) {
            EXPECT_NEAR(solution.Value(HomeSquare(1), HomeSquare(2), Starter(c.Seed)), c.Start,
                        0.005);
        }
    }
    // Where every game went on for ever, by a policy that held a loop it should have left.
    solution.Solve(GameBoard(4062));
    EXPECT_NEAR(solution.Chances(HomeSquare(1), HomeSquare(2), Starter(4062)).Endless, 0,
                Tolerance);
    ExpectProvenAgainstBestAnswers(4062);
    ExpectProvenAgainstBestAnswers(63514);
}

// Values and policies of a solution by the graph's slots, read through the solution's queries.
struct TSlotSolution {
    std::vector<double> Values = std::vector<double>(TPositionGraph::TableSize);
    std::vector<uint8_t> Choices = std::vector<uint8_t>(2 * TPositionGraph::SlotCount);
};

TSlotSolution BySlot(const TPositionGraph& graph, const TExactSolution& solution) {
    TSlotSolution out;
    for (int s = 0; s < TPositionGraph::TableSize; ++s) {
        if (graph.IsEnd(s)) {
            out.Values[s] = graph.EndValue(s);
        }
    }
    for (const TPos& pos : AllPositions()) {
        int s = TPositionGraph::Slot(pos.P1, pos.P2, pos.Turn);
        out.Values[s] = solution.Value(pos.P1, pos.P2, pos.Turn);
        uint8_t options = MoveOptions(pos.P1, pos.P2, pos.Turn);
        if (options == OptionsNone) {
            continue;
        }
        uint8_t first = options == Options1 ? Options1 : Options12;
        out.Choices[2 * s] = solution.BestStep(pos.P1, pos.P2, pos.Turn, first);
        out.Choices[2 * s + 1] = options == Options123
                                     ? solution.BestStep(pos.P1, pos.P2, pos.Turn, Options23)
                                     : out.Choices[2 * s];
    }
    return out;
}

// The check passes the solver's own answer and refuses it with one value off, or one position's
// step changed to a worse one: by the own equation of the position, or of those before it.
TEST(ExactSolutionTest, TheCheckRefusesAWrongValueOrAWrongPolicy) {
    TBoard board = GameBoard(4106);
    TExactSolution solution;
    solution.Solve(board);
    TPositionGraph graph;
    graph.Build(board, TObjective::Points);
    TSolutionCheck check(graph);
    TSlotSolution right = BySlot(graph, solution);
    EXPECT_LE(check.CheckAll(right.Values.data(), right.Choices.data()).Gap(), Tolerance);

    const TPoint p1{2, 3};
    const TPoint p2{6, 5};
    const int s = TPositionGraph::Slot(p1, p2, 1);
    ASSERT_EQ(MoveOptions(p1, p2, 1), Options123);
    TSlotSolution wrongValue = right;
    wrongValue.Values[s] += 1e-3;
    TCheckResult valueResult = check.CheckAll(wrongValue.Values.data(), wrongValue.Choices.data());
    EXPECT_GE(valueResult.OwnEquation, 5e-4);
    EXPECT_GE(valueResult.BestAnswer, 5e-4);

    TSlotSolution wrongPolicy = right;
    uint8_t best = wrongPolicy.Choices[2 * s];
    uint8_t other = best == 1 ? 2 : 1;
    double loss = solution.StepValue(p1, p2, 1, best) - solution.StepValue(p1, p2, 1, other);
    ASSERT_GT(loss, 1e-3) << "the two steps of {1,2} must differ here";
    wrongPolicy.Choices[2 * s] = other;
    EXPECT_NEAR(check.CheckAll(wrongPolicy.Values.data(), wrongPolicy.Choices.data()).OwnEquation,
                loss / 2, 1e-9);
    // Its own values under the worse step hold the equation there, but the best answer gains.
    wrongPolicy.Values[s] -= loss / 2;
    TCheckResult policyResult =
        check.CheckAll(wrongPolicy.Values.data(), wrongPolicy.Choices.data());
    EXPECT_NEAR(policyResult.BestAnswer, loss / 2, 1e-9);
}

// Playing for wins: the value is the chance of a win minus the other's everywhere, the board is
// proven against the best answers, and some choice differs from the one that plays for points.
TEST(ExactSolutionTest, TheObjectiveOfWinsIsTheChanceOfAWinMinusTheOthers) {
    TExactSolution points;
    TExactSolution wins;
    for (uint32_t seed : {5u, 4062u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        points.Solve(GameBoard(seed));
        wins.Solve(GameBoard(seed), TObjective::Wins);
        ASSERT_TRUE(wins.Proven());
        EXPECT_EQ(wins.Objective(), TObjective::Wins);
        int differ = 0;
        for (const TPos& pos : AllPositions()) {
            TOutcomeChances c = wins.Chances(pos.P1, pos.P2, pos.Turn);
            ASSERT_NEAR(wins.Value(pos.P1, pos.P2, pos.Turn), c.Win1 - c.Win2, Tolerance);
            if (MoveOptions(pos.P1, pos.P2, pos.Turn) != OptionsNone &&
                wins.BestStep(pos.P1, pos.P2, pos.Turn, Options12) !=
                    points.BestStep(pos.P1, pos.P2, pos.Turn, Options12)) {
                ++differ;
            }
        }
        EXPECT_GT(differ, 0);
    }
    ExpectProvenAgainstBestAnswers(4106, TObjective::Wins);
    // Boards on which a tie of 1e-12, near the rounding of the exact evaluation, sent strategy
    // iteration round in circles past its 200 rounds, one of them unproven.
    for (uint32_t seed : {386398u, 295956u}) {
        wins.Solve(GameBoard(seed), TObjective::Wins);
        EXPECT_TRUE(wins.Proven()) << "seed " << seed;
        EXPECT_LT(wins.Statistics().StrategyIterations, 20u) << "seed " << seed;
    }
}

TEST(ExactSolutionTest, SolvingAgainGivesTheSameSolution) {
    TExactSolution first;
    TExactSolution reused;
    reused.Solve(GameBoard(53));
    reused.Solve(GameBoard(7));
    first.Solve(GameBoard(7));
    for (const TPos& pos : AllPositions()) {
        ASSERT_EQ(first.Value(pos.P1, pos.P2, pos.Turn), reused.Value(pos.P1, pos.P2, pos.Turn));
        TOutcomeChances a = first.Chances(pos.P1, pos.P2, pos.Turn);
        TOutcomeChances b = reused.Chances(pos.P1, pos.P2, pos.Turn);
        ASSERT_EQ(a.Win1, b.Win1);
        ASSERT_EQ(a.Draw, b.Draw);
        ASSERT_EQ(first.TieFree(pos.P1, pos.P2, pos.Turn),
                  reused.TieFree(pos.P1, pos.P2, pos.Turn));
    }
    EXPECT_EQ(first.Statistics().Sweeps, reused.Statistics().Sweeps);
}

} // namespace
