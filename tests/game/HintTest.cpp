// The hint: the offered step with the better value for the person to move in the board's exact
// solution, at every highest level; it never moves and is not given when no person is to move.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class HintTest : public ::testing::Test {
protected:
    void TearDown() override { MaxPly = 6; }
};

} // namespace

// No valves, so no piece is ever diverted. Two squares from its goal with {1,2} offered, the
// mover wins at once with 2: 100 points and the bonus for the 31 squares the other piece still has
// to go, 100 + 31 * 30 / 2 = 565. With 1 it wins on its next move instead, after the other piece
// has come 2 or 3 squares nearer: (100 + 29 * 28 / 2 + 100 + 28 * 27 / 2) / 2 = 492.
TEST_F(HintTest, PointsAtTheBetterStepOnABoardWorkedOutByHand) {
    struct TCase {
        const char* What;
        uint8_t Player;
        TPoint P1, P2;
    } const cases[] = {
        {"player 1 in the last lane", 1, {8, 3}, {5, 4}},
        {"player 2 in the first lane", 2, {4, 4}, {1, 3}},
    };
    for (const TCase& c : cases) {
        for (uint8_t maxPly : {0, 1, 10}) {
            SCOPED_TRACE(testing::Message() << c.What << ", MaxPly " << int(maxPly));
            MaxPly = maxPly;
            TRecordingGame game;
            game.SetUp(PlainBoard(), c.P1, c.P2, c.Player);
            game.OfferOptions(Options12);
            const double side = c.Player == 1 ? 1 : -1;
            EXPECT_NEAR(side * game.Solution().StepValue(c.P1, c.P2, c.Player, 2), 565, 1e-9);
            EXPECT_NEAR(side * game.Solution().StepValue(c.P1, c.P2, c.Player, 1), 492, 1e-9);
            EXPECT_EQ(game.AdvisedOption(), 2);
            EXPECT_FALSE(game.IsSearching());
        }
    }
}

TEST_F(HintTest, IsTheSolutionsBestStepAndNeverMoves) {
    int advised[3] = {};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SetRandSeed(seed);
        TTickGame game;
        game.NewGame();
        for (int move = 0; move < 12 && game.State.Turn != 0; ++move) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " move " << move);
            ASSERT_GT(game.TickUntil([&] { return game.PersonToMove() || game.State.Turn == 0; }),
                      0);
            if (game.State.Turn == 0) {
                break;
            }
            const TGameState before = game.State;
            const size_t sounds = game.Sounds.size();
            const uint8_t option = game.AdvisedOption();
            ASSERT_TRUE(option == 1 || option == 2);
            const uint8_t turn = game.State.Turn;
            const TPoint p1 = game.State.PiecePos[1];
            const TPoint p2 = game.State.PiecePos[2];
            const uint8_t first = game.State.FirstOption;
            const bool two = game.State.Caret[2].X != 0;
            const uint8_t offered =
                static_cast<uint8_t>((1 << first) | (two ? 1 << (first + 1) : 0));
            const uint8_t steps = static_cast<uint8_t>(first + option - 1);
            EXPECT_EQ(steps, game.Solution().BestStep(p1, p2, turn, offered));
            if (two) {
                const uint8_t other = static_cast<uint8_t>(2 * first + 1 - steps);
                const double side = turn == 1 ? 1 : -1;
                EXPECT_GE(side * game.Solution().StepValue(p1, p2, turn, steps),
                          side * game.Solution().StepValue(p1, p2, turn, other) - 1e-9);
            }
            EXPECT_PRED_FORMAT2(SameState, game.State, before);
            EXPECT_EQ(game.Sounds.size(), sounds);
            ++advised[option];
            // The other option is played.
            game.MovePiece(two ? static_cast<uint8_t>(first + 2 - option) : first);
        }
    }
    EXPECT_GT(advised[1], 0) << "the advice is not always the second option";
    EXPECT_GT(advised[2], 0) << "the advice is not always the first option";
}

TEST_F(HintTest, OnlyForAPersonWithAnOffer) {
    struct TCase {
        const char* What;
        void (*Prepare)(TTickGame&);
    };
    const TCase cases[] = {
        {"while the move plays", [](TTickGame& g) { g.MovePiece(g.State.FirstOption); }},
        {"for a computer", [](TTickGame& g) { g.AutoLevel[g.State.Turn] = 2; }},
        {"while the computer searches", [](TTickGame& g) { g.Searching = true; }},
        {"once the game is over",
         [](TTickGame& g) {
             g.State.Turn = 0;
             g.State.Caret[1].X = 0;
         }},
    };
    for (const TCase& c : cases) {
        SetRandSeed(9);
        TTickGame game;
        game.NewGame();
        ASSERT_NE(game.AdvisedOption(), 0);
        c.Prepare(game);
        EXPECT_FALSE(game.PersonToMove()) << c.What;
        EXPECT_EQ(game.AdvisedOption(), 0) << c.What;
    }
}
