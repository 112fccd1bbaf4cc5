// Undo: back through every offer made to a person, over the computer's replies, to the start of
// the game; nothing to undo once the game is over, and the other times when there is nothing.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

bool PersonToMove(const TPeltaGame& game) {
    return !game.GameState().Animating && game.GameState().Turn != 0 &&
           game.Levels()[game.GameState().Turn] == 0 && game.GameState().Caret[1].X != 0;
}

bool Settled(const TPeltaGame& game) {
    return game.GameState().Turn == 0 && !game.GameState().Animating &&
           !game.GameState().ValveAnimating;
}

// Ticks until a person is offered a move or the game is over and still.
void PlayOn(TTickGame& game) {
    ASSERT_GT(game.TickUntil([&] { return PersonToMove(game) || Settled(game); }, 20000), 0);
}

// The person's choice on the k-th offer: the first and the second option by turns.
uint8_t Choice(const TPeltaGame& game, size_t k) {
    return static_cast<uint8_t>(game.GameState().FirstOption +
                                (k % 2 == 1 && game.GameState().Caret[2].X != 0 ? 1 : 0));
}

} // namespace

// Person against person and against a computer: once the game is over nothing is undone; from
// its last offer, each undo returns to the offer before it, in every field, until the start of
// the game. Over the seeds the games hold diversions, wins and draws.
TEST(Undo, WalksBackThroughEveryOfferToTheStartOfTheGame) {
    bool diverted = false;
    bool won = false;
    bool drawn = false;
    for (uint8_t opponent : {0, 2}) {
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(testing::Message() << "opponent " << int(opponent) << " seed " << seed);
            auto start = [&](TTickGame& game) {
                SetRandSeed(seed);
                game.AutoLevel[2] = opponent;
                game.State.Score = {0, 40, 70};
                game.NewGame();
            };
            // The game to its end, for its offers.
            TTickGame game;
            start(game);
            std::vector<TGameState> offers;
            for (PlayOn(game); !Settled(game); PlayOn(game)) {
                ASSERT_TRUE(offers.empty() || game.CanUndo());
                offers.push_back(WithoutClock(game.State));
                game.MovePiece(Choice(game, offers.size()));
                EXPECT_FALSE(game.CanUndo()) << "not while the move plays";
            }
            ASSERT_FALSE(offers.empty());
            ASSERT_EQ(game.Winners.size(), 1u);
            won = won || game.Winners[0] != 0;
            drawn = drawn || game.Winners[0] == 0;
            for (const std::string& sound : game.Sounds) {
                diverted = diverted || sound == "ouch" || sound == "bugle";
            }
            EXPECT_FALSE(game.CanUndo()) << "the game is over";
            const TGameState end = WithoutClock(game.State);
            game.Undo();
            EXPECT_PRED_FORMAT2(SameState, WithoutClock(game.State), end);

            // The same game again up to its last offer, and back from there.
            TTickGame again;
            start(again);
            PlayOn(again);
            for (size_t k = 1; k < offers.size(); ++k) {
                again.MovePiece(Choice(again, k));
                PlayOn(again);
            }
            ASSERT_PRED_FORMAT2(SameState, WithoutClock(again.State), offers.back());
            for (size_t k = offers.size() - 1; k-- > 0;) {
                ASSERT_TRUE(again.CanUndo()) << "offer " << k;
                again.Undo();
                ASSERT_PRED_FORMAT2(SameState, WithoutClock(again.State), offers[k])
                    << "offer " << k;
                EXPECT_EQ(again.StatusTexts.back(),
                          again.PlayerName[again.State.Turn] + " to move");
                EXPECT_TRUE(PersonToMove(again));
            }
            EXPECT_FALSE(again.CanUndo());
            EXPECT_EQ(again.State.Score, (std::array<uint32_t, 3>{0, 40, 70}));

            // Play goes on from the restored offer.
            const uint8_t mover = again.State.Turn;
            again.MovePiece(again.State.FirstOption);
            EXPECT_TRUE(again.State.Animating);
            EXPECT_EQ(again.State.Turn, 3 - mover);
        }
    }
    EXPECT_TRUE(diverted && won && drawn);
}

TEST(Undo, DuringTheComputersDelayGoesBackToThePersonsOffer) {
    SetRandSeed(3);
    TTickGame game;
    game.AutoLevel[2] = 1;
    game.State.NextStarter = 1;
    game.NewGame();
    const TGameState offer = WithoutClock(game.State);
    game.MovePiece(game.State.FirstOption);
    ASSERT_GT(game.TickUntil([&] { return game.State.ComputerWaiting; }), 0);
    ASSERT_TRUE(game.CanUndo());
    game.Undo();
    EXPECT_PRED_FORMAT2(SameState, WithoutClock(game.State), offer);
    EXPECT_FALSE(game.State.ComputerWaiting);
    game.TickUntil([&] { return false; }, 30);
    EXPECT_EQ(game.State.PiecePos, offer.PiecePos) << "the computer does not move on its own";
    EXPECT_EQ(game.State.Turn, offer.Turn);
    EXPECT_EQ(game.State.Caret, offer.Caret);
}

TEST(Undo, PassesOverOffersToAPlayerWhoHasBecomeAComputer) {
    SetRandSeed(4);
    TTickGame game;
    game.State.NextStarter = 1;
    game.NewGame();
    const TGameState first = WithoutClock(game.State);
    for (int move = 0; move < 2; ++move) {
        game.MovePiece(game.State.FirstOption);
        PlayOn(game);
    }
    ASSERT_EQ(game.State.Turn, 1);
    game.AutoLevel[2] = 3;
    game.Undo();
    EXPECT_PRED_FORMAT2(SameState, WithoutClock(game.State), first);
    EXPECT_FALSE(game.CanUndo());
}

TEST(Undo, NothingToUndo) {
    struct TCase {
        const char* What;
        void (*Prepare)(TTickGame&);
    };
    const TCase cases[] = {
        {"at the first offer of a game", [](TTickGame&) {}},
        {"while a move plays", [](TTickGame& g) { g.MovePiece(g.State.FirstOption); }},
        {"with two computers",
         [](TTickGame& g) {
             g.MovePiece(g.State.FirstOption);
             PlayOn(g);
             g.AutoLevel = {0, 1, 1};
         }},
        {"after a new game",
         [](TTickGame& g) {
             g.MovePiece(g.State.FirstOption);
             PlayOn(g);
             g.NewGame();
         }},
        {"while the computer searches",
         [](TTickGame& g) {
             g.MovePiece(g.State.FirstOption);
             PlayOn(g);
             g.Searching = true;
         }},
    };
    for (const TCase& c : cases) {
        SetRandSeed(5);
        TTickGame game;
        game.State.NextStarter = 1;
        game.NewGame();
        c.Prepare(game);
        EXPECT_FALSE(game.CanUndo()) << c.What;
        const TGameState before = game.State;
        game.Undo();
        EXPECT_PRED_FORMAT2(SameState, game.State, before) << c.What;
    }
}

TEST(Undo, ResetOfTheScoresEndsTheHistoryButKeepsTheOfferOnScreen) {
    SetRandSeed(6);
    TTickGame game;
    game.State.NextStarter = 1;
    game.State.Score = {0, 120, 30};
    game.NewGame();
    game.MovePiece(game.State.FirstOption);
    PlayOn(game);
    game.ResetScores();
    EXPECT_EQ(game.State.Score, (std::array<uint32_t, 3>{0, 0, 0}));
    EXPECT_FALSE(game.CanUndo());
    const TGameState offer = WithoutClock(game.State);
    game.MovePiece(game.State.FirstOption);
    PlayOn(game);
    game.Undo();
    EXPECT_PRED_FORMAT2(SameState, WithoutClock(game.State), offer);
    EXPECT_FALSE(game.CanUndo());
}
