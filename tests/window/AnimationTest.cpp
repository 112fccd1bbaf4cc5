// A move as the tick plays it on the screen: slide, sound and pause timing from the tick count,
// the computer's delay counted in ticks, and a slide that waits while the window is not active.
#include "tests/window/ScreenTestBase.h"

#include "platform/core/Random.h"

using namespace platform;

namespace {

constexpr uint32_t Start = 10000;

class AnimationTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WriteWaveFile("chord.wav");
        Screen.SoundOn = true;
        SetRandSeed(11);
        Screen.State.NextStarter = 1;
        SetFakeTickCount(Start);
        Screen.NewGame();
    }
    // Player 1 moves three steps from its home down lane 1: no lane end, and no diversion, since
    // the other piece stands on its home, which opens no valve.
    void MoveThree() {
        Screen.MovePiece(3);
        ASSERT_EQ(Screen.State.StepCount, 5);
        ASSERT_TRUE(Screen.State.Animating);
    }
    void Tick(uint32_t k) { Screen.TickAt(Start + 55 * k); }

    TSoundRecorder Sound;
};

TEST_F(AnimationTest, ThreeStepMoveSlidesThenSoundsThenPausesBeforeTheValves) {
    MoveThree();
    const TStepKind kinds[] = {skMove, skMove, skMove, skSound, skPause};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Screen.State.Steps[i].Kind, kinds[i]);
    }
    std::vector<uint32_t> stepEnds; // the tick after which each step was done
    uint32_t chordTick = 0;
    uint32_t valveTick = 0;
    for (uint32_t k = 1; k <= 60 && valveTick == 0; ++k) {
        const uint8_t index = Screen.State.StepIndex;
        const size_t events = Sound.Events().size();
        Tick(k);
        if (Screen.State.StepIndex != index || !Screen.State.Animating) {
            stepEnds.push_back(k);
        }
        for (size_t e = events; e < Sound.Events().size(); ++e) {
            if (Sound.Events()[e] == "play chord.wav") {
                chordTick = k;
            }
        }
        if (Screen.State.ValveAnimating) {
            valveTick = k;
        }
        if (Screen.State.Animating && Screen.State.Steps[Screen.State.StepIndex].Kind == skMove) {
            // The piece is at its slide's place for the time since the slide began.
            const TStep& step = Screen.State.Steps[Screen.State.StepIndex];
            const TPoint a = PiecePoint(step.From);
            const TPoint b = PiecePoint(step.To);
            const int32_t t = static_cast<int32_t>(Start + 55 * k) - Screen.State.StepStart;
            EXPECT_EQ(Screen.State.AnimPoint.Y, a.Y + (b.Y - a.Y) * t / 600) << k;
        }
    }
    // Slides end on the first ticks at or past 600, 1200 and 1800 ms; the chord comes on the next
    // tick; the closing pause runs to 2100 ms from the scheduled end of the last slide.
    EXPECT_EQ(stepEnds, (std::vector<uint32_t>{11, 22, 33, 34, 39}));
    EXPECT_EQ(chordTick, 34u);
    EXPECT_EQ(valveTick, 39u);
    EXPECT_FALSE(Screen.State.Animating);
    EXPECT_EQ(Screen.State.PiecePos[1], Point(1, 4));
    // The piece is drawn on its square again, and player 2's options are on offer.
    EXPECT_EQ(Screen.State.AnimPlayer, 0);
    const TPoint p = PiecePoint(Point(1, 4));
    EXPECT_EQ(Screen.IndexAt(p.X + 17, p.Y + 17), PieceCellIndex(Screen.State.PieceFrame[1], 0));
    EXPECT_EQ(Screen.State.Turn, 2);
    EXPECT_NE(Screen.State.Caret[1].X, 0);
}

TEST_F(AnimationTest, ComputerMovesTenTicksAfterTheAnimationEnds) {
    Screen.AutoLevel[2] = 1;
    MoveThree();
    uint32_t k = 0;
    while (Screen.State.Animating) {
        Tick(++k);
    }
    EXPECT_EQ(k, 39u);
    EXPECT_TRUE(Screen.State.ComputerWaiting);
    for (uint32_t wait = 1; wait <= 9; ++wait) {
        Tick(++k);
        EXPECT_FALSE(Screen.State.Animating) << wait;
        EXPECT_EQ(Screen.State.Turn, 2);
    }
    Tick(++k); // 10 ticks, 550 ms, after the end of the animation
    EXPECT_FALSE(Screen.State.ComputerWaiting);
    EXPECT_TRUE(Screen.State.Animating);
    EXPECT_EQ(Screen.State.Turn, 1);
    EXPECT_NE(Screen.State.PiecePos[2], Point(8, 1));
}

TEST_F(AnimationTest, SlideStaysWhereItIsWhileTheWindowIsNotActive) {
    MoveThree();
    Screen.TickAt(Start + 300);
    const TPoint halfway = Screen.State.AnimPoint;
    EXPECT_EQ(halfway, Point(112, 109 + 20));

    Screen.Active = false;
    const int requests = Screen.DCRequests;
    for (uint32_t t = Start + 355; t <= Start + 3000; t += 55) {
        Screen.TickAt(t);
    }
    EXPECT_EQ(Screen.State.AnimPoint, halfway);
    EXPECT_EQ(Screen.State.StepIndex, 0);
    EXPECT_TRUE(Screen.State.Animating);
    EXPECT_EQ(Screen.DCRequests, requests); // nothing moves, nothing is painted

    // Back in front, the slides whose time has passed complete one per tick.
    Screen.Active = true;
    std::vector<uint8_t> indices;
    for (uint32_t t = Start + 3055; Screen.State.Animating; t += 55) {
        Screen.TickAt(t);
        indices.push_back(Screen.State.StepIndex);
    }
    EXPECT_EQ(indices, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

} // namespace
