// The statistics on the screen: a game counted when it ends, and kept when undo is asked for after
// it; a game abandoned for a new one not counted.
#include "tests/window/ScreenTestBase.h"

#include "display/BX4ImageData.h"
#include "platform/core/Random.h"

using namespace platform;

namespace {

// On the screen: a person against a computer played to the end counts, and undo cannot take it
// back; a game abandoned for a new one does not count. An undone position is drawn afresh.
class StatisticsScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Screen.PlayerName = {"", "Ann", "Cpu"};
        Screen.AutoLevel = {0, 0, 1};
        Screen.AnimationSpeed = TAnimationSpeed::Instant;
        SetRandSeed(21);
        Screen.State.NextStarter = 1;
        Screen.NewGame();
    }
    // Plays on with the person's first option until the game is over.
    void PlayToTheEnd() {
        for (int k = 0; k < 2000 && Screen.State.Turn != 0; ++k) {
            if (!Screen.State.Animating && Screen.State.Turn == 1 && Screen.State.Caret[1].X != 0) {
                Screen.MovePiece(Screen.State.FirstOption);
            }
            Screen.TickAt(Now += 55);
        }
        ASSERT_EQ(Screen.State.Turn, 0);
        Screen.TickAt(Now += 55);
    }
    static std::vector<uint8_t> Pixels(TTestScreen& screen) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < PaintBoxHeight; ++y) {
            for (int x = 0; x < PaintBoxWidth; ++x) {
                pixels.push_back(screen.IndexAt(x, y));
            }
        }
        return pixels;
    }
    uint32_t Now = 5000;
};

} // namespace

TEST_F(StatisticsScreen, AFinishedGameCountsAndStaysCounted) {
    const std::array<uint32_t, 3> before = Screen.State.Score;
    PlayToTheEnd();
    ASSERT_EQ(Screen.Statistics.Rows().size(), 1u);
    const TStatisticsRow row = Screen.Statistics.Rows()[0];
    EXPECT_EQ(row.Name, "Ann");
    EXPECT_EQ(row.Level, 1);
    EXPECT_EQ(row.Games, 1u);
    EXPECT_EQ(row.PointsFor, uint32_t(Screen.State.Score[1] - before[1]));
    EXPECT_EQ(row.PointsAgainst, uint32_t(Screen.State.Score[2] - before[2]));

    const std::array<uint32_t, 3> after = Screen.State.Score;
    EXPECT_FALSE(Screen.CanUndo());
    Screen.Undo();
    EXPECT_EQ(Screen.Statistics.Rows().size(), 1u);
    EXPECT_EQ(Screen.State.Score, after);

    // The next game: nothing to undo at its first offer, its first move can be taken back.
    Screen.NewGame();
    for (int k = 0; k < 2000 && !(Screen.State.Turn == 1 && !Screen.State.Animating &&
                                  Screen.State.Caret[1].X != 0);
         ++k) {
        Screen.TickAt(Now += 55);
    }
    EXPECT_FALSE(Screen.CanUndo());
    Screen.MovePiece(Screen.State.FirstOption);
    for (int k = 0; k < 2000 && !(Screen.State.Turn == 1 && !Screen.State.Animating &&
                                  Screen.State.Caret[1].X != 0);
         ++k) {
        Screen.TickAt(Now += 55);
    }
    ASSERT_TRUE(Screen.CanUndo());
    Screen.Undo();
    EXPECT_EQ(TextOnRow(*Screen.DrawingArea, StatusTop, 52, 52 + 387), "Ann to move");

    // The whole screen is what a screen drawn from the same fields shows.
    TTestScreen fresh;
    fresh.CreateDisplay();
    fresh.PlayerName = Screen.PlayerName;
    fresh.AutoLevel = Screen.AutoLevel;
    fresh.State.Board = Screen.State.Board;
    fresh.State.PiecePos = Screen.State.PiecePos;
    fresh.State.PieceFrame = Screen.State.PieceFrame;
    fresh.State.Score = Screen.State.Score;
    fresh.State.Turn = Screen.State.Turn;
    fresh.State.Caret = Screen.State.Caret;
    fresh.State.FirstOption = Screen.State.FirstOption;
    fresh.CaretFrame = Screen.CaretFrame;
    fresh.DrawScreen();
    fresh.ShowStatus(Screen.State.LastStatusKind, Screen.State.LastStatusPlayer,
                     Screen.State.LastStatusValue);
    fresh.MarkAllSquares();
    fresh.State.PieceDirty = {false, true, true};
    fresh.UpdateScreen();
    EXPECT_TRUE(Pixels(Screen) == Pixels(fresh));

    // Abandoned for a new game: not counted.
    Screen.MovePiece(Screen.State.FirstOption);
    Screen.NewGame();
    ASSERT_EQ(Screen.Statistics.Rows().size(), 1u);
    EXPECT_EQ(Screen.Statistics.Rows()[0].Games, 1u);
}
