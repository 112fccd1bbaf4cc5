// Undo: back through every offer made to a person, over the computer's replies, to the start of
// the game; a finished game comes back with its points off; when there is nothing to undo.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

bool PersonToMove(const TPeltaGame& game) {
    return !game.Animating && game.Turn != 0 && game.AutoLevel[game.Turn] == 0 &&
           game.Caret[1].X != 0;
}

bool Settled(const TPeltaGame& game) {
    return game.Turn == 0 && !game.Animating && !game.ValveAnimating;
}

// Ticks until a person is offered a move or the game is over and still.
void PlayOn(TTickGame& game) {
    ASSERT_GT(game.TickUntil([&] { return PersonToMove(game) || Settled(game); }, 20000), 0);
}

// The person's choice on the k-th offer: the first and the second option by turns.
uint8_t Choice(const TPeltaGame& game, size_t k) {
    return static_cast<uint8_t>(game.FirstOption + (k % 2 == 1 && game.Caret[2].X != 0 ? 1 : 0));
}

} // namespace

// Person against person and against a computer: after the end, each undo returns to the offer
// before it, in every field, until the start of the game. Over the seeds the games hold
// diversions, wins and draws.
TEST(Undo, WalksBackThroughEveryOfferToTheStartOfTheGame) {
    bool diverted = false;
    bool won = false;
    bool drawn = false;
    for (uint8_t opponent : {0, 2}) {
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(testing::Message() << "opponent " << int(opponent) << " seed " << seed);
            SetRandSeed(seed);
            TTickGame game;
            game.AutoLevel[2] = opponent;
            game.Score = {0, 40, 70};
            game.NewGame();
            std::vector<std::string> offers;
            for (PlayOn(game); !Settled(game); PlayOn(game)) {
                ASSERT_TRUE(offers.empty() || game.CanUndo());
                offers.push_back(GameFieldsText(game));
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

            for (size_t k = offers.size(); k-- > 0;) {
                ASSERT_TRUE(game.CanUndo()) << "offer " << k;
                game.Undo();
                ASSERT_EQ(GameFieldsText(game), offers[k]) << "offer " << k;
                EXPECT_EQ(game.StatusTexts.back(), game.PlayerName[game.Turn] + " to move");
                EXPECT_TRUE(PersonToMove(game));
            }
            EXPECT_FALSE(game.CanUndo());
            EXPECT_EQ(game.FinishesUndone, 1);
            EXPECT_EQ(game.Score, (std::array<uint16_t, 3>{0, 40, 70})) << "the points come off";

            // Play goes on from the restored offer.
            const uint8_t mover = game.Turn;
            game.MovePiece(game.FirstOption);
            EXPECT_TRUE(game.Animating);
            EXPECT_EQ(game.Turn, 3 - mover);
        }
    }
    EXPECT_TRUE(diverted && won && drawn);
}

TEST(Undo, DuringTheComputersDelayGoesBackToThePersonsOffer) {
    SetRandSeed(3);
    TTickGame game;
    game.AutoLevel[2] = 1;
    game.NextStarter = 1;
    game.NewGame();
    const std::string offer = GameFieldsText(game);
    game.MovePiece(game.FirstOption);
    ASSERT_GT(game.TickUntil([&] { return game.ComputerWaiting; }), 0);
    ASSERT_TRUE(game.CanUndo());
    game.Undo();
    EXPECT_EQ(GameFieldsText(game), offer);
    EXPECT_FALSE(game.ComputerWaiting);
    game.TickUntil([&] { return false; }, 30);
    EXPECT_EQ(GameFieldsText(game).substr(0, offer.find("valves")),
              offer.substr(0, offer.find("valves")))
        << "the computer does not move on its own";
}

TEST(Undo, PassesOverOffersToAPlayerWhoHasBecomeAComputer) {
    SetRandSeed(4);
    TTickGame game;
    game.NextStarter = 1;
    game.NewGame();
    const std::string first = GameFieldsText(game);
    for (int move = 0; move < 2; ++move) {
        game.MovePiece(game.FirstOption);
        PlayOn(game);
    }
    ASSERT_EQ(game.Turn, 1);
    game.AutoLevel[2] = 3;
    game.Undo();
    EXPECT_EQ(GameFieldsText(game), first);
    EXPECT_FALSE(game.CanUndo());
}

TEST(Undo, NothingToUndo) {
    struct TCase {
        const char* What;
        void (*Prepare)(TTickGame&);
    };
    const TCase cases[] = {
        {"at the first offer of a game", [](TTickGame&) {}},
        {"while a move plays", [](TTickGame& g) { g.MovePiece(g.FirstOption); }},
        {"with two computers",
         [](TTickGame& g) {
             g.MovePiece(g.FirstOption);
             PlayOn(g);
             g.AutoLevel = {0, 1, 1};
         }},
        {"after a new game",
         [](TTickGame& g) {
             g.MovePiece(g.FirstOption);
             PlayOn(g);
             g.NewGame();
         }},
        {"while the computer searches",
         [](TTickGame& g) {
             g.MovePiece(g.FirstOption);
             PlayOn(g);
             g.Searching = true;
         }},
    };
    for (const TCase& c : cases) {
        SetRandSeed(5);
        TTickGame game;
        game.NextStarter = 1;
        game.NewGame();
        c.Prepare(game);
        EXPECT_FALSE(game.CanUndo()) << c.What;
        const std::string before = GameFieldsText(game);
        game.Undo();
        EXPECT_EQ(GameFieldsText(game), before) << c.What;
    }
}

TEST(Undo, ResetOfTheScoresEndsTheHistoryButKeepsTheOfferOnScreen) {
    SetRandSeed(6);
    TTickGame game;
    game.NextStarter = 1;
    game.Score = {0, 120, 30};
    game.NewGame();
    game.MovePiece(game.FirstOption);
    PlayOn(game);
    game.ResetScores();
    EXPECT_EQ(game.Score, (std::array<uint16_t, 3>{0, 0, 0}));
    EXPECT_FALSE(game.CanUndo());
    const std::string offer = GameFieldsText(game);
    game.MovePiece(game.FirstOption);
    PlayOn(game);
    game.Undo();
    EXPECT_EQ(GameFieldsText(game), offer);
    EXPECT_FALSE(game.CanUndo());
}
