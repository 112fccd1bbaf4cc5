// One side of a match against a partner played by hand: the greeting's checks, the shared draws
// of the board, a legal move played and answered, and every move or message the rules or the
// protocol do not allow refused without a change.
#include "net/NetError.h"
#include "net/NetMatch.h"

#include <gtest/gtest.h>

namespace {

// Drives one TNetMatch by hand, with the test in the partner's place. Messages go in through
// Receive, and what the match sends is collected in Sent by its callback, so a test can check the
// order and content of the replies. SetUp takes the joining side through greeting, commitment and
// first link to a running game with the host to move; the partner's links come from the Host
// chain. The greeting test at the end builds its own matches in the host role instead.
const char* const Version = "1.0.1";

TDigest Filled(uint8_t fill) {
    TDigest d{};
    d.fill(fill);
    return d;
}

// The side under test joins; the host, player 1, is the partner and moves first. Both seats are
// people here, so nothing moves unless the test says so.
class MatchTest : public ::testing::Test {
protected:
    // The order is part of the protocol: greeting, then the host's anchor, then its first link.
    // NewGame comes last because the board is drawn from both sides' links, which are there only
    // once GameReady holds.
    void SetUp() override {
        Game.SetPlayers({0, 0, 0}, {"", "Host", "Guest"});
        Match.Start();
        Match.Receive(THello{ProtocolVersion, Version, TRole::Host, "Host", 0, 1});
        Match.BeginGame();
        Match.Receive(TGameStart{1, Host.Anchor()});
        Match.Receive(TReveal{1, 1, Host.Link(1)});
        ASSERT_TRUE(Match.GameReady());
        Game.NewGame();
        ASSERT_EQ(Game.GameState().Turn, 1);
    }

    // Fits only the host's first move of game 1: the digest is that of the position at the time of
    // the call, and Link(2) follows the Link(1) revealed in SetUp.
    TMove LegalMove() const {
        const TGameState& state = Game.GameState();
        return TMove{1, 1, state.FirstOption, PositionDigest(state), Host.Link(2)};
    }

    // A missing message or one of another type throws here, so a wrong order in Sent fails the
    // test.
    const TReveal& OwnReveal(std::size_t index) const { return std::get<TReveal>(Sent.at(index)); }

    // Game and Sent must stay declared before Match: members are built in this order and destroyed
    // in reverse, and Match holds on to Game and writes to Sent through its callback.
    TPeltaGame Game;
    std::vector<TMessage> Sent;
    TNetMatch Match{Game, TRole::Join, TSeat{"Guest", 0},
                    1,    Version,     [this](const TMessage& m) { Sent.push_back(m); }};
    THashChain Host{Filled(3)};
};

TEST_F(MatchTest, SendsGreetingCommitmentAndFirstLinkInOrder) {
    ASSERT_EQ(Sent.size(), 3u);
    EXPECT_EQ(std::get<THello>(Sent[0]),
              (THello{ProtocolVersion, Version, TRole::Join, "Guest", 0, 1}));
    const TGameStart start = std::get<TGameStart>(Sent[1]);
    // The chain is revealed backwards: hashing the first link gives the anchor sent before it,
    // which ties this side to its links.
    EXPECT_EQ(ChainHash(OwnReveal(2).Link), start.Anchor);
    EXPECT_EQ(Match.SeatNames()[1], "Host");
    EXPECT_EQ(Match.SeatLevels(), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(MatchTest, BoardComesFromBothSidesLinks) {
    // The same board set up with the draws of both first links, and with other draws.
    const TBoard board = Game.GameState().Board;
    TDrawSource draws;
    TRandomSourceGuard guard(draws); // the match's own guard is replaced for the rest of this test
    TPeltaGame again;
    draws.Reseed(DrawSeed(1, 1, Host.Link(1), OwnReveal(2).Link));
    again.NewGame();
    EXPECT_EQ(again.GameState().Board, board);
    // Only the host's link differs from the first seed, so its share in the draws is what changes
    // the board.
    draws.Reseed(DrawSeed(1, 1, Host.Link(2), OwnReveal(2).Link));
    again.NewGame();
    EXPECT_NE(again.GameState().Board, board);
}

TEST_F(MatchTest, LegalMoveIsPlayedAndAnsweredWithTheNextLink) {
    const platform::TPoint from = Game.GameState().PiecePos[1];
    EXPECT_TRUE(Match.WaitsForPartner());
    Match.Receive(LegalMove());
    EXPECT_NE(Game.GameState().PiecePos[1], from);
    EXPECT_EQ(Game.GameState().Turn, 2);
    ASSERT_EQ(Sent.size(), 4u);
    // Sent[3] carries index 2, as index 1 went out during SetUp.
    EXPECT_EQ(OwnReveal(3).Index, 2);
    EXPECT_EQ(ChainHash(OwnReveal(3).Link), OwnReveal(2).Link);
}

TEST_F(MatchTest, RefusesWhatTheRulesOrTheProtocolDoNotAllowAndChangesNothing) {
    const TGameState& state = Game.GameState();
    // Picks a step count just past the offer: with FirstOption 1 it is 3 when the second caret is
    // set, otherwise 2.
    const uint8_t notOffered =
        static_cast<uint8_t>(state.FirstOption + (state.Caret[2].X != 0 ? 2 : 1));
    // Starts from a legal move and changes a single field, so each refusal can be traced to that
    // field.
    auto move = [&](auto change) {
        TMove m = LegalMove();
        change(m);
        return TMessage(m);
    };
    const struct {
        const char* what;
        TMessage message;
    } cases[] = {
        {"steps not offered", move([&](TMove& m) { m.Steps = notOffered; })},
        {"no steps", move([](TMove& m) { m.Steps = 0; })},
        {"another position", move([](TMove& m) { m.Position = Filled(1); })},
        {"a later move", move([](TMove& m) { m.Index = 2; })},
        {"another game", move([](TMove& m) { m.Game = 2; })},
        {"a link not committed to", move([](TMove& m) { m.NextLink = Filled(7); })},
        {"a reveal out of turn", TReveal{1, 2, Host.Link(2)}},
        {"a game's end while it is played", TGameEnd{1, Filled(0)}},
        {"a second greeting", THello{ProtocolVersion, Version, TRole::Host, "Host", 0, 1}},
        {"a second commitment", TGameStart{1, Host.Anchor()}},
    };
    for (const auto& c : cases) {
        // A copy, unlike the reference in state, which would follow any change and compare equal
        // to itself.
        const TGameState before = Game.GameState();
        EXPECT_THROW(Match.Receive(c.message), ENetError) << c.what;
        EXPECT_TRUE(Game.GameState() == before) << c.what;
        EXPECT_EQ(Sent.size(), 3u) << c.what;
    }
    Match.Receive(LegalMove()); // the match is as it was
    EXPECT_EQ(Game.GameState().Turn, 2);
}

TEST_F(MatchTest, RefusesAMoveWhileThisSideIsToMove) {
    Match.Receive(LegalMove());
    // Index, position and link all follow on from the accepted move, leaving the turn as the point
    // under test.
    const TMove again{1, 2, 1, PositionDigest(Game.GameState()), Host.Link(3)};
    EXPECT_THROW(Match.Receive(again), ENetError);
}

TEST_F(MatchTest, RecordsOfTheGameMustAgree) {
    Match.EndGame(Filled(4));
    EXPECT_THROW(Match.Receive(TGameEnd{1, Filled(5)}), ENetError);
}

TEST_F(MatchTest, AgreeingRecordsCloseTheLastGame) {
    // This side's record goes in first; a TGameEnd received while the game is still played is
    // refused.
    Match.EndGame(Filled(4));
    Match.Receive(TGameEnd{1, Filled(4)});
    // The match was set up for one game, so its agreed end is also the end of the match.
    EXPECT_TRUE(Match.Done());
}

TEST_F(MatchTest, PartnerLeavingIsSaid) {
    EXPECT_THROW(Match.Receive(TLeave{TLeaveReason::Ended}), EPartnerLeft);
}

TEST(MatchGreeting, RefusesAPartnerThatCannotPlayThisMatch) {
    const struct {
        const char* what;
        THello hello;
        const char* message;
    } cases[] = {
        {"another protocol", THello{ProtocolVersion + 1, Version, TRole::Join, "B", 1, 1},
         "another form (version 2; this side has version 1)"},
        {"another game version", THello{ProtocolVersion, "0.9", TRole::Join, "B", 1, 1},
         "The partner runs Pelta 0.9; this side runs Pelta 1.0.1."},
        {"a second host", THello{ProtocolVersion, Version, TRole::Host, "B", 1, 1},
         "The partner is hosting a game too."},
        {"other games", THello{ProtocolVersion, Version, TRole::Join, "B", 1, 3},
         "The host plays 1 game; the joining side asked for 3."},
    };
    for (const auto& c : cases) {
        TPeltaGame game;
        // A new match for each case, so that no greeting meets the state left by an earlier one.
        TNetMatch match(game, TRole::Host, TSeat{"A", 1}, 1, Version, [](const TMessage&) {});
        try {
            match.Receive(c.hello);
            ADD_FAILURE() << c.what;
        } catch (const ENetError& e) {
            // Looks for a part of the message only, so the words around it may change.
            EXPECT_NE(e.Message.find(c.message), std::string::npos) << c.what << ": " << e.Message;
        }
        EXPECT_FALSE(match.Greeted()) << c.what;
    }
}

} // namespace
