// The hint: the computer's own choice at the highest level, for the person to move, kept until the
// move is made; it never moves and is not given when no person is to move.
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
    twin.Board = game.Board;
    twin.PiecePos = game.PiecePos;
    twin.Turn = game.Turn;
    twin.Caret = game.Caret;
    twin.FirstOption = game.FirstOption;
    twin.AutoLevel[game.Turn] = level;
    return twin.ChooseComputerMove(game.Turn);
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
            for (int move = 0; move < 12 && game.Turn != 0; ++move) {
                SCOPED_TRACE(testing::Message()
                             << "MaxPly " << int(maxPly) << " seed " << seed << " move " << move);
                ASSERT_GT(game.TickUntil([&] { return game.CanHint() || game.Turn == 0; }), 0);
                if (game.Turn == 0) {
                    break;
                }
                const std::string before = GameFieldsText(game);
                const size_t sounds = game.Sounds.size();
                game.Board[game.Caret[1].X][game.Caret[1].Y].Dirty = false;
                game.ShowHint();
                ASSERT_TRUE(game.HintOption == 1 || game.HintOption == 2);
                EXPECT_EQ(game.FirstOption + game.HintOption - 1, SearchChoice(game, maxPly));
                EXPECT_EQ(GameFieldsText(game), before);
                EXPECT_FALSE(game.Animating);
                EXPECT_EQ(game.Sounds.size(), sounds);
                EXPECT_TRUE(game.Board[game.Caret[1].X][game.Caret[1].Y].Dirty)
                    << "to draw the mark";
                second += game.HintOption == 2;
                // The other option is played: the advice goes with the offer.
                game.MovePiece(static_cast<uint8_t>(game.Caret[2].X != 0
                                                        ? game.FirstOption + 2 - game.HintOption
                                                        : game.FirstOption));
                EXPECT_EQ(game.HintOption, 0);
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
    game.ShowHint();
    EXPECT_EQ(game.HintOption, 2);
}

TEST_F(HintTest, OnlyForAPersonWithAnOffer) {
    struct TCase {
        const char* What;
        void (*Prepare)(TTickGame&);
    };
    const TCase cases[] = {
        {"while the move plays", [](TTickGame& g) { g.MovePiece(g.FirstOption); }},
        {"for a computer", [](TTickGame& g) { g.AutoLevel[g.Turn] = 2; }},
        {"while the computer searches", [](TTickGame& g) { g.Searching = true; }},
        {"once the game is over",
         [](TTickGame& g) {
             g.Turn = 0;
             g.Caret[1].X = 0;
         }},
    };
    for (const TCase& c : cases) {
        SetRandSeed(9);
        TTickGame game;
        game.NewGame();
        ASSERT_TRUE(game.CanHint());
        c.Prepare(game);
        EXPECT_FALSE(game.CanHint()) << c.What;
        game.ShowHint();
        EXPECT_EQ(game.HintOption, 0) << c.What;
    }
}

TEST_F(HintTest, GoesWithUndoAndANewGame) {
    SetRandSeed(10);
    TTickGame game;
    game.NewGame();
    game.MovePiece(game.FirstOption);
    ASSERT_GT(game.TickUntil([&] { return game.CanHint(); }), 0);
    game.ShowHint();
    ASSERT_NE(game.HintOption, 0);
    game.Undo();
    EXPECT_EQ(game.HintOption, 0);
    game.ShowHint();
    ASSERT_NE(game.HintOption, 0);
    game.NewGame();
    EXPECT_EQ(game.HintOption, 0);
}
