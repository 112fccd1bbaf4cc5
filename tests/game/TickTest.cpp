// Playback of a move's script by the 55 ms tick: slide and pause timing from the tick count,
// quarter turns counted in ticks, the computer's delay, the valve stages and the caret pulse.
#include "GameFixture.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Playback, ThreeSlidesThenTheSoundThenThePause) {
    TTickGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.State.Board[3][5].Colour = 2; // so the valves change when the piece comes to rest
    game.OfferOptions(Options23);
    game.MovePiece(3);
    ASSERT_EQ(game.Script(), "move,move,move,sound:chord,pause");
    EXPECT_EQ(game.ScreenUpdates, 1);

    game.Tick();
    EXPECT_FALSE(game.State.Pinned[1]) << "drawn at its slide from the first tick";
    EXPECT_EQ(game.State.AnimPlayer, 1);
    while (game.Ticks < 5) {
        game.Tick();
    }
    // 275 ms into the first slide from (206,150) to (206,191).
    EXPECT_EQ(game.State.AnimPoint, (TPoint{206, 150 + 41 * 275 / 600}));
    EXPECT_EQ(game.State.StepIndex, 0);

    int sound = game.TickUntil([&] { return !game.Sounds.empty(); });
    EXPECT_EQ(sound, 34) << "slides end at 605, 1210 and 1815 ms";
    EXPECT_EQ(game.Sounds, (std::vector<std::string>{"chord"}));
    EXPECT_EQ(game.State.AnimPoint, PiecePoint({3, 5}));
    int end = game.TickUntil([&] { return !game.State.Animating; });
    EXPECT_EQ(end, 39) << "the pause ends 300 ms after the third slide";
    EXPECT_EQ(game.State.AnimPlayer, 0);
    EXPECT_TRUE(game.State.ValveAnimating);
    EXPECT_EQ(game.State.Turn, 2);
    EXPECT_EQ(game.StatusTexts.back(), "Bob to move") << "a person's turn starts at once";
    EXPECT_NE(game.State.Caret[1].X, 0);
}

TEST(Playback, ALateTickShortensTheNextSlide) {
    TTickGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.MovePiece(2);
    game.Now += 1000; // a tick arrives 1055 ms after the start
    game.Tick();
    EXPECT_EQ(game.State.StepIndex, 1);
    EXPECT_EQ(game.State.StepStart, static_cast<int32_t>(100000 + 600));
    game.Tick(); // 1110 ms: the second slide is reckoned from 600 ms, so it is 510 ms in
    EXPECT_EQ(game.State.StepIndex, 1);
    EXPECT_EQ(game.State.AnimPoint.Y, 191 + 41 * (1110 - 600) / 600);
    game.Tick();
    EXPECT_EQ(game.State.StepIndex, 1);
    game.Tick(); // 1220 ms, not 600 ms after the late tick
    EXPECT_EQ(game.State.StepIndex, 2);
}

TEST(Playback, AQuarterTurnTakesNineTicksOrFiveWhenFast) {
    struct TCase {
        TAnimationSpeed Speed;
        std::vector<std::pair<int, int>> Frames; // the tick of each new frame
        int End;
    };
    const TCase cases[] = {
        // Slide done at tick 11, the sound at 12, then the turn's frames on its 5th, 7th and 9th
        // tick; the pause is timed from the last frame.
        {TAnimationSpeed::Normal, {{1, 6}, {17, 5}, {19, 4}, {21, 3}}, 27},
        // Slide done at tick 4, the sound at 5, then frames on the turn's 3rd, 4th and 5th tick
        // and a pause of 100 ms.
        {TAnimationSpeed::Fast, {{1, 6}, {8, 5}, {9, 4}, {10, 3}}, 12},
    };
    for (const TCase& c : cases) {
        TTickGame game;
        game.AnimationSpeed = c.Speed;
        game.SetUp(PlainBoard(), {1, 6}, {6, 5}, 1);
        game.State.PieceFrame[1] = 6;
        game.MovePiece(1);
        ASSERT_EQ(game.Script(), "move,sound:chord,turn_left,pause");
        std::vector<std::pair<int, int>> frames;
        const int end = game.TickUntil([&] {
            if (frames.empty() || frames.back().second != game.State.PieceFrame[1]) {
                frames.emplace_back(game.Ticks, game.State.PieceFrame[1]);
            }
            return !game.State.Animating;
        });
        EXPECT_EQ(frames, c.Frames);
        EXPECT_EQ(end, c.End);
    }
}

TEST(Playback, TheComputersMoveStartsTenTicksAfterTheAnimation) {
    TTickGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.AutoLevel[2] = 2;
    game.MovePiece(1);
    int end = game.TickUntil([&] { return !game.State.Animating; });
    ASSERT_GT(end, 0);
    EXPECT_TRUE(game.State.ComputerWaiting);
    EXPECT_EQ(game.StatusTexts.size(), 0u);
    int next = game.TickUntil([&] { return game.State.Animating; });
    EXPECT_EQ(next - end, 10);
    EXPECT_FALSE(game.State.ComputerWaiting);
    EXPECT_EQ(game.StatusTexts, (std::vector<std::string>{"Bob to move"}));
    EXPECT_EQ(game.State.Turn, 1);
}

TEST(Playback, WhileAnotherWindowIsActiveTheSlideWaits) {
    TTickGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.MovePiece(3);
    for (int i = 0; i < 4; ++i) {
        game.Tick();
    }
    TPoint held = game.State.AnimPoint;
    game.Active = false;
    for (int i = 0; i < 40; ++i) {
        game.Tick();
    }
    EXPECT_EQ(game.State.AnimPoint, held);
    EXPECT_EQ(game.State.StepIndex, 0);
    // Back in front: the slides whose time has passed complete one a tick.
    game.Active = true;
    game.Tick();
    EXPECT_EQ(game.State.StepIndex, 1);
    game.Tick();
    EXPECT_EQ(game.State.StepIndex, 2);
}

TEST(Valves, ThreeStagesOpenTheReachedColourAndCloseTheOthers) {
    TRecordingGame game;
    game.SetUp(PlainBoard(), {4, 4}, {2, 2}, 2);
    game.State.Board[2][2].Colour = 1;
    auto setValve = [&](int x, int y, uint8_t colour, uint8_t state) {
        game.State.Board[x][y].RightValve = colour;
        game.State.Board[x + 1][y].LeftValve = colour;
        game.State.Board[x][y].RightValveState = state;
        game.State.Board[x + 1][y].LeftValveState = state;
    };
    setValve(4, 4, 1, 0); // colour 1 opens: piece 1 came to rest on colour 0
    setValve(2, 3, 2, 3); // colour 2, open from piece 2's landing on colour 1, closes
    setValve(6, 6, 3, 0); // stays closed
    game.State.AnimPlayer = 1;
    const int opening[] = {1, 2, 3};
    const int closing[] = {2, 1, 0};
    const bool animating[] = {true, true, false};
    for (int stage = 0; stage < 3; ++stage) {
        for (auto& column : game.State.Board) {
            for (auto& square : column) {
                square.Dirty = false;
            }
        }
        game.UpdateValves();
        EXPECT_EQ(game.State.Board[4][4].RightValveState, opening[stage]);
        EXPECT_EQ(game.State.Board[5][4].LeftValveState, opening[stage]);
        EXPECT_EQ(game.State.Board[2][3].RightValveState, closing[stage]);
        EXPECT_EQ(game.State.Board[3][3].LeftValveState, closing[stage]);
        EXPECT_EQ(game.State.Board[6][6].RightValveState, 0);
        EXPECT_TRUE(game.State.Board[4][4].Dirty && game.State.Board[5][4].Dirty &&
                    game.State.Board[2][3].Dirty);
        EXPECT_FALSE(game.State.Board[6][6].Dirty);
        EXPECT_EQ(game.State.ValveAnimating, animating[stage]);
        EXPECT_TRUE(game.State.PieceDirty[1] && game.State.PieceDirty[2]);
    }
}

TEST(Valves, NothingChangesOnTheSameColourOrWithoutAMover) {
    for (int c = 0; c < 2; ++c) {
        TRecordingGame game;
        game.SetUp(PlainBoard(), {4, 4}, {2, 2}, 2);
        game.State.Board[2][2].Colour = c == 0 ? 0 : 1;
        game.State.Board[4][4].RightValve = 1;
        game.State.Board[5][4].LeftValve = 1;
        game.State.AnimPlayer = static_cast<uint8_t>(c == 0 ? 1 : 0);
        game.UpdateValves();
        EXPECT_FALSE(game.State.ValveAnimating);
        EXPECT_EQ(game.State.Board[4][4].RightValveState, 0);
    }
}

TEST(Valves, ACornerClosesEverythingAndOpensNothing) {
    TRecordingGame game;
    game.SetUp(PlainBoard(), {1, 7}, {2, 2}, 2);
    for (uint8_t colour = 1; colour <= 4; ++colour) {
        game.State.Board[colour][4].RightValve = colour;
        game.State.Board[colour + 1][4].LeftValve = colour;
        game.State.Board[colour][4].RightValveState = 3;
        game.State.Board[colour + 1][4].LeftValveState = 3;
    }
    game.State.AnimPlayer = 1;
    for (int stage = 0; stage < 3; ++stage) {
        game.UpdateValves();
    }
    for (uint8_t colour = 1; colour <= 4; ++colour) {
        EXPECT_EQ(game.State.Board[colour][4].RightValveState, 0);
        EXPECT_EQ(game.State.Board[colour + 1][4].LeftValveState, 0);
    }
}

TEST(Valves, StagesFollowEveryOtherTick) {
    TTickGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.State.Board[3][3].Colour = 1;
    game.State.Board[5][6].RightValve = 2;
    game.State.Board[6][6].LeftValve = 2;
    game.MovePiece(1);
    int end = game.TickUntil([&] { return !game.State.Animating; });
    ASSERT_GT(end, 0);
    EXPECT_EQ(game.State.Board[5][6].RightValveState, 1);
    std::vector<int> states;
    for (int i = 0; i < 6; ++i) {
        game.Tick();
        states.push_back(game.State.Board[5][6].RightValveState);
    }
    EXPECT_EQ(states, (std::vector<int>{2, 2, 3, 3, 3, 3})); // the end's tick counts as the first
    EXPECT_FALSE(game.State.ValveAnimating);
}

TEST(Caret, PulsesEveryThirdTickAndMarksTheOfferedSquares) {
    TTickGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.OfferOptions(Options12);
    std::vector<int> frames;
    std::vector<bool> redrawn;
    for (int i = 0; i < 9; ++i) {
        game.State.Board[3][3].Dirty = false;
        game.State.Board[3][4].Dirty = false;
        game.Tick();
        frames.push_back(game.CaretFrame);
        redrawn.push_back(game.State.Board[3][3].Dirty && game.State.Board[3][4].Dirty);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(redrawn,
              (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
    EXPECT_EQ(game.ScreenUpdates, 9);
}
