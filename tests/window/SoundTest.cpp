// Sound effects: a new sound cuts the one that plays, nothing sounds with sound off, and a
// missing wave file plays nothing and says nothing, also for the gong of a won game.
#include "tests/window/ScreenTestBase.h"

using namespace platform;

namespace {

class SoundTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WriteWaveFile("chord.wav");
        WriteWaveFile("ouch.wav");
        Screen.SoundOn = true;
    }
    // The events from the n-th on.
    std::vector<std::string> EventsFrom(size_t n) {
        return {Sound.Events().begin() + static_cast<std::ptrdiff_t>(n), Sound.Events().end()};
    }
    // Player 1 one step before its goal, to win with the next move.
    void WinningMove() {
        Screen.State.PiecePos = {Point(0, 0), Point(8, 2), Point(3, 4)};
        Screen.State.Turn = 1;
        Screen.MovePiece(1);
        ASSERT_EQ(Screen.State.Turn, 0);
    }

    TSoundRecorder Sound;
};

TEST_F(SoundTest, NewSoundCutsOffTheLast) {
    Screen.PlaySoundEffect("chord");
    const size_t afterChord = Sound.Events().size();
    ASSERT_EQ(Sound.Events().back(), "play chord.wav");
    Screen.PlaySoundEffect("ouch");
    const std::vector<std::string> events = EventsFrom(afterChord);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "stop");
    EXPECT_EQ(events.back(), "play ouch.wav");
    EXPECT_EQ(std::count(events.begin(), events.end(), "play ouch.wav"), 1);
}

TEST_F(SoundTest, NothingSoundsWithSoundOff) {
    Screen.SoundOn = false;
    Screen.PlaySoundEffect("chord");
    EXPECT_TRUE(Sound.Events().empty()); // not even a stop: what plays, plays to its end
}

TEST_F(SoundTest, MissingFilePlaysNothingAndSaysNothing) {
    Screen.PlaySoundEffect("chord");
    const size_t before = Sound.Events().size();
    Screen.PlaySoundEffect("bugle");
    for (const std::string& e : EventsFrom(before)) {
        EXPECT_EQ(e, "stop");
    }
    EXPECT_TRUE(Screen.Boxes.empty());
}

TEST_F(SoundTest, WonGameSoundsTheGongAtOnceWhenItsFileIsThere) {
    WriteWaveFile("gong.wav");
    WinningMove();
    EXPECT_EQ(Sound.Events().back(), "play gong.wav");
}

TEST_F(SoundTest, WonGameWithoutTheGongFileIsSilent) {
    WinningMove();
    for (const std::string& e : Sound.Events()) {
        EXPECT_EQ(e, "stop");
    }
    EXPECT_TRUE(Screen.Boxes.empty());
}

} // namespace
