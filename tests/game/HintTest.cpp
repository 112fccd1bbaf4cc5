// The engine's advice behind the hint: the computer's own choice at the highest level, for the
// person to move; it never moves and is not given when no person is to move.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class HintTest : public ::testing::Test {
protected:
    void TearDown() override { MaxPly = 6; }
};

// The count the computer would choose at level in the game's position.
uint8_t SearchChoice(const TPeltaGame& game, uint8_t level) {
    TRecordingGame twin;
    twin.State.Board = game.GameState().Board;
    twin.State.PiecePos = game.GameState().PiecePos;
    twin.State.Turn = game.GameState().Turn;
    twin.State.Caret = game.GameState().Caret;
    twin.State.FirstOption = game.GameState().FirstOption;
    twin.AutoLevel[game.GameState().Turn] = level;
    return twin.ChooseComputerMove(game.GameState().Turn);
}

} // namespace

TEST_F(HintTest, IsTheSearchsChoiceAtTheHighestLevelAndNeverMoves) {
    int second = 0;
    for (uint8_t maxPly : {1, 4, 6}) {
        MaxPly = maxPly;
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SetRandSeed(seed);
            TTickGame game;
            game.NewGame();
            for (int move = 0; move < 12 && game.State.Turn != 0; ++move) {
                SCOPED_TRACE(testing::Message()
                             << "MaxPly " << int(maxPly) << " seed " << seed << " move " << move);
                ASSERT_GT(
                    game.TickUntil([&] { return game.PersonToMove() || game.State.Turn == 0; }), 0);
                if (game.State.Turn == 0) {
                    break;
                }
                const TGameState before = game.State;
                const size_t sounds = game.Sounds.size();
                const uint8_t advised = game.AdvisedOption();
                ASSERT_TRUE(advised == 1 || advised == 2);
                EXPECT_EQ(game.State.FirstOption + advised - 1, SearchChoice(game, maxPly));
                EXPECT_PRED_FORMAT2(SameState, game.State, before);
                EXPECT_EQ(game.Sounds.size(), sounds);
                second += advised == 2;
                // The other option is played.
                game.MovePiece(static_cast<uint8_t>(game.State.Caret[2].X != 0
                                                        ? game.State.FirstOption + 2 - advised
                                                        : game.State.FirstOption));
            }
        }
    }
    EXPECT_GT(second, 0) << "the advice is not always the first option";
}

TEST_F(HintTest, WithAHighestLevelOfZeroStillLooksOneMoveAhead) {
    MaxPly = 0;
    TRecordingGame game;
    // Player 1 two steps from its goal with {1, 2}: the search takes it home.
    game.SetUp(PlainBoard(), {8, 3}, {1, 5}, 1);
    game.OfferOptions(Options12);
    EXPECT_EQ(game.AdvisedOption(), 2);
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
