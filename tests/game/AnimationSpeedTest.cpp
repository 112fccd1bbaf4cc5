// Animation speed: Fast and Instant play whole games to the same fields, sounds and messages as
// Normal; Fast takes a third of the time for slides, pauses and the computer's delay and counts
// valve stages on every tick (its turns are timed with Normal's in the playback tests); Instant
// shows a move's end in one tick; the caret pulse keeps its pace.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct TPlayedGame {
    TGameState State;
    std::vector<std::string> Sounds;
    std::vector<std::string> Status;
    int Ticks = 0;
};

// A seeded game of the given players at the given speed, played to its still end; a person takes
// the first and the second option by turns.
TPlayedGame PlayGame(uint32_t seed, std::array<uint8_t, 3> levels, TAnimationSpeed speed) {
    SetRandSeed(seed);
    TTickGame game;
    game.AnimationSpeed = speed;
    game.AutoLevel = levels;
    game.NewGame();
    size_t offers = 0;
    for (int tick = 0; tick < 50000; ++tick) {
        if (game.State.Turn == 0 && !game.State.Animating && !game.State.ValveAnimating) {
            break;
        }
        if (!game.State.Animating && game.State.Turn != 0 && game.AutoLevel[game.State.Turn] == 0 &&
            game.State.Caret[1].X != 0) {
            ++offers;
            game.MovePiece(static_cast<uint8_t>(
                game.State.FirstOption + (offers % 2 == 0 && game.State.Caret[2].X != 0 ? 1 : 0)));
        }
        game.Tick();
    }
    return {WithoutClock(game.State), game.Sounds, game.StatusTexts, game.Ticks};
}

TTickGame* OnPlainBoard(TTickGame& game, TAnimationSpeed speed) {
    game.AnimationSpeed = speed;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    return &game;
}

} // namespace

TEST(AnimationSpeed, FastAndInstantEndWhereNormalEnds) {
    const std::array<uint8_t, 3> players[] = {{0, 1, 2}, {0, 0, 3}, {0, 0, 0}};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (const auto& levels : players) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << " levels " << int(levels[1]) << int(levels[2]));
            const TPlayedGame normal = PlayGame(seed, levels, TAnimationSpeed::Normal);
            ASSERT_EQ(normal.State.Turn, 0) << "played to the end";
            for (TAnimationSpeed speed : {TAnimationSpeed::Fast, TAnimationSpeed::Instant}) {
                const TPlayedGame other = PlayGame(seed, levels, speed);
                EXPECT_PRED_FORMAT2(SameState, other.State, normal.State);
                EXPECT_EQ(other.Sounds, normal.Sounds);
                EXPECT_EQ(other.Status, normal.Status);
                EXPECT_LT(other.Ticks * 2, normal.Ticks);
            }
        }
    }
}

TEST(AnimationSpeed, FastSlidesAndPausesTakeAThird) {
    TTickGame game;
    OnPlainBoard(game, TAnimationSpeed::Fast);
    game.MovePiece(3);
    ASSERT_EQ(game.Script(), "move,move,move,sound:chord,pause");
    game.Tick();
    game.Tick(); // 110 ms into the first slide of 200
    EXPECT_EQ(game.State.AnimPoint, (TPoint{206, 150 + 41 * 110 / 200}));
    const int sound = game.TickUntil([&] { return !game.Sounds.empty(); });
    EXPECT_EQ(sound, 12) << "slides end at 220, 440 and 605 ms";
    const int end = game.TickUntil([&] { return !game.State.Animating; });
    EXPECT_EQ(end, 13) << "the pause ends 100 ms after the third slide";
}

TEST(AnimationSpeed, FastValveStagesComeOnEveryTick) {
    TTickGame game;
    OnPlainBoard(game, TAnimationSpeed::Fast);
    game.State.Board[3][3].Colour = 1; // piece 1 comes to rest here: the valves of colour 2 open
    game.State.Board[5][6].RightValve = 2;
    game.State.Board[6][6].LeftValve = 2;
    game.MovePiece(1);
    ASSERT_GT(game.TickUntil([&] { return !game.State.Animating; }), 0);
    EXPECT_EQ(game.State.Board[5][6].RightValveState, 2) << "the end's tick counts as the first";
    game.Tick();
    EXPECT_EQ(game.State.Board[5][6].RightValveState, 3);
    EXPECT_EQ(game.State.Board[6][6].LeftValveState, 3);
    EXPECT_FALSE(game.State.ValveAnimating);
}

TEST(AnimationSpeed, TheComputersDelayByPlaybackSpeed) {
    const std::pair<TAnimationSpeed, int> cases[] = {{TAnimationSpeed::Normal, 10},
                                                     {TAnimationSpeed::Fast, 3}};
    for (const auto& [speed, delay] : cases) {
        TTickGame game;
        OnPlainBoard(game, speed);
        game.AutoLevel[2] = 2;
        game.MovePiece(1);
        const int end = game.TickUntil([&] { return !game.State.Animating; });
        ASSERT_GT(end, 0);
        EXPECT_TRUE(game.State.ComputerWaiting);
        const int next = game.TickUntil([&] { return game.State.Animating; });
        EXPECT_EQ(next - end, delay);
        EXPECT_EQ(game.State.Turn, 1) << "the computer has moved";
    }
    // Instant: the computer's move is chosen in the tick that ends the person's.
    TTickGame game;
    OnPlainBoard(game, TAnimationSpeed::Instant);
    game.AutoLevel[2] = 2;
    game.MovePiece(1);
    game.Tick();
    EXPECT_FALSE(game.State.ComputerWaiting);
    EXPECT_TRUE(game.State.Animating);
    EXPECT_EQ(game.State.Turn, 1);
    EXPECT_EQ(game.Sounds, std::vector<std::string>{"chord"});
}

TEST(AnimationSpeed, InstantShowsTheEndOfAMoveInOneTick) {
    TTickGame game;
    OnPlainBoard(game, TAnimationSpeed::Instant);
    game.State.PieceFrame[1] = 6;
    // Piece 1 comes to rest on (3,4) beside a valve of colour 1 leading back, which is open while
    // piece 2 stands on colour 0, and is carried to (2,4) of colour 2: the valves of colour 3
    // open, the open one of colour 2 closes.
    game.State.Board[3][4].Colour = 1;
    game.State.Board[2][4].Colour = 2;
    game.State.Board[2][4].RightValve = 1;
    game.State.Board[3][4].LeftValve = 1;
    game.State.Board[4][2].RightValve = 3;
    game.State.Board[5][2].LeftValve = 3;
    game.State.Board[6][6].RightValve = 2;
    game.State.Board[7][6].LeftValve = 2;
    game.State.Board[6][6].RightValveState = 3;
    game.State.Board[7][6].LeftValveState = 3;
    game.MovePiece(2);
    ASSERT_EQ(game.Script(), "move,move,pause,sound:ouch,turn_right,move,turn_right,pause");
    game.Tick();
    EXPECT_FALSE(game.State.Animating);
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{2, 4}));
    EXPECT_EQ(game.State.PieceFrame[1], 0) << "faces north up lane 2";
    EXPECT_FALSE(game.State.Pinned[1]);
    EXPECT_EQ(game.State.AnimPlayer, 0);
    EXPECT_EQ(game.Sounds, std::vector<std::string>{"ouch"});
    EXPECT_EQ(game.State.Board[4][2].RightValveState, 3);
    EXPECT_EQ(game.State.Board[5][2].LeftValveState, 3);
    EXPECT_EQ(game.State.Board[6][6].RightValveState, 0);
    EXPECT_EQ(game.State.Board[7][6].LeftValveState, 0);
    EXPECT_FALSE(game.State.ValveAnimating);
    EXPECT_TRUE(game.State.Board[3][2].Dirty && game.State.Board[3][4].Dirty &&
                game.State.Board[2][4].Dirty);
    EXPECT_EQ(game.StatusTexts.back(), "Bob to move");
    EXPECT_NE(game.State.Caret[1].X, 0);

    // A win: the gong sounds when the move is chosen, and nothing after it.
    TTickGame winner;
    winner.AnimationSpeed = TAnimationSpeed::Instant;
    winner.SetUp(PlainBoard(), {8, 3}, {1, 5}, 1);
    winner.MovePiece(2);
    winner.Tick();
    EXPECT_FALSE(winner.State.Animating);
    EXPECT_EQ(winner.Sounds, std::vector<std::string>{"gong"});
    EXPECT_EQ(winner.State.PiecePos[1], (TPoint{8, 1}));
}

// A move with slides, turns and a diversion, its speed set to Instant after every tick of its
// playback in turn: it ends where Normal ends, half-played slides and turns included.
TEST(AnimationSpeed, SetToInstantMidMoveEndsWhereNormalEnds) {
    auto start = [](TTickGame& game) {
        SetRandSeed(8); // the same offer when the move ends
        game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
        game.State.PieceFrame[1] = 6;
        game.State.Board[3][4].Colour = 1;
        game.State.Board[2][4].Colour = 2;
        game.State.Board[2][4].RightValve = 1;
        game.State.Board[3][4].LeftValve = 1;
        game.MovePiece(2);
    };
    TTickGame normal;
    start(normal);
    const int end =
        normal.TickUntil([&] { return !normal.State.Animating && !normal.State.ValveAnimating; });
    ASSERT_GT(end, 0);
    for (int switchAt = 1; switchAt < end; ++switchAt) {
        TTickGame game;
        start(game);
        while (game.Ticks < switchAt) {
            game.Tick();
        }
        game.AnimationSpeed = TAnimationSpeed::Instant;
        game.Tick();
        EXPECT_PRED_FORMAT2(SameState, WithoutClock(game.State), WithoutClock(normal.State))
            << "set at tick " << switchAt;
    }
}

TEST(AnimationSpeed, TheCaretPulseKeepsItsPaceAtEverySpeed) {
    std::vector<int> normal;
    for (TAnimationSpeed speed :
         {TAnimationSpeed::Normal, TAnimationSpeed::Fast, TAnimationSpeed::Instant}) {
        TTickGame game;
        OnPlainBoard(game, speed);
        game.OfferOptions(Options12);
        std::vector<int> frames;
        for (int i = 0; i < 12; ++i) {
            game.Tick();
            frames.push_back(game.CaretFrame);
        }
        if (normal.empty()) {
            normal = frames;
        }
        EXPECT_EQ(frames, normal);
    }
}
