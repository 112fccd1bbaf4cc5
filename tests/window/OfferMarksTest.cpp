// Keyboard play and the hint on the screen: the option chosen when an offer appears, choosing and
// playing with one or two options offered, the frame of the chosen caret and the ring of the
// advised one, both only while a person may play them.
#include "tests/window/ScreenTestBase.h"

#include "platform/core/Random.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

using namespace platform;

namespace {

class OfferMarksTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetRandSeed(5);
        SetFakeTickCount(0);
        Screen.State.NextStarter = 1;
        Screen.NewGame(); // two people: player 1 is offered one and two steps from its home
        Screen.UpdateScreen();
        ASSERT_EQ(Screen.State.Turn, 1);
        ASSERT_NE(Screen.State.Caret[2].X, 0);
    }
    // Redraws both offered squares as the caret pulse does.
    void Redraw() {
        for (int k = 1; k <= 2; ++k) {
            if (Screen.State.Caret[k].X != 0) {
                Screen.State.Board[Screen.State.Caret[k].X][Screen.State.Caret[k].Y].Dirty = true;
            }
        }
        Screen.UpdateScreen();
    }
    // Whether the frame lies around option k's piece box: the dark, light, dark edge of its left
    // side, the light line of its other three, with the caret inside left whole.
    bool Framed(int k) {
        const TPoint box = PiecePoint(Screen.State.Caret[k]);
        const int mid = 17;
        return Screen.IndexAt(box.X, box.Y + mid) == MarkDarkIndex &&
               Screen.IndexAt(box.X + 1, box.Y + mid) == MarkLightIndex &&
               Screen.IndexAt(box.X + 2, box.Y + mid) == MarkDarkIndex &&
               Screen.IndexAt(box.X + 32, box.Y + mid) == MarkLightIndex &&
               Screen.IndexAt(box.X + mid, box.Y + 1) == MarkLightIndex &&
               Screen.IndexAt(box.X + mid, box.Y + 32) == MarkLightIndex &&
               Screen.IndexAt(box.X + 17, box.Y + 17) == CaretFrameIndex(0);
    }
};

TEST_F(OfferMarksTest, OfferChoosesTheFirstAndTheKeysMoveTheFrame) {
    EXPECT_EQ(Screen.ChosenOption, 1);
    Redraw(); // the carets show with the pulse's next redraw of their squares
    EXPECT_TRUE(Framed(1));
    EXPECT_FALSE(Framed(2));

    Screen.PickOption(2); // draws at once, without waiting for the pulse
    EXPECT_TRUE(Framed(2));
    EXPECT_FALSE(Framed(1));
    // The frame gone from option 1 leaves its square as it was drawn before.
    const TPoint c1 = Screen.State.Caret[1];
    const TPoint box1 = PiecePoint(c1);
    EXPECT_EQ(Screen.IndexAt(box1.X + 1, box1.Y + 17),
              SquareIndex[Screen.State.Board[c1.X][c1.Y].Colour]);

    Screen.PickOption(1);
    EXPECT_TRUE(Framed(1));
    EXPECT_FALSE(Framed(2));
}

TEST_F(OfferMarksTest, TheHintRingsItsOptionUnderTheCaretBesideTheFrame) {
    // The ring's yellow band on the caret's row, right and left of its centre, and the caret
    // whole in the middle.
    const auto ringed = [&](int k) {
        const TPoint c = CaretPoint(Screen.State.Caret[k]);
        return Screen.IndexAt(c.X + 10 + 12, c.Y + 10) == HintIndex &&
               Screen.IndexAt(c.X + 10 - 13, c.Y + 10) == HintIndex &&
               Screen.IndexAt(c.X + 10, c.Y + 10 + 12) == HintIndex &&
               Screen.IndexAt(c.X + 10, c.Y + 10) == CaretFrameIndex(0);
    };
    Screen.HintOption = 2;
    Redraw();
    EXPECT_TRUE(ringed(2));
    EXPECT_FALSE(ringed(1));
    EXPECT_TRUE(Framed(1)); // the chosen option keeps its own mark
    Screen.PickOption(2);
    EXPECT_TRUE(ringed(2));
    EXPECT_TRUE(Framed(2));

    Screen.AutoLevel[1] = 2; // no marks for a computer's offer
    Redraw();
    EXPECT_FALSE(ringed(2));
    EXPECT_FALSE(Framed(2));
}

TEST_F(OfferMarksTest, TheChosenOptionIsPlayedAndTheNextOfferStartsFromTheFirst) {
    const TPoint second = Screen.State.Caret[2];
    Screen.PickOption(2);
    Screen.PlayChosenOption();
    EXPECT_TRUE(Screen.State.Animating);
    EXPECT_EQ(Screen.State.PiecePos[1], second);
    EXPECT_EQ(Screen.State.Turn, 2);
    EXPECT_EQ(Screen.State.Caret[1].X, 0);
    // Keys while the move plays choose and play nothing.
    Screen.PickOption(2);
    Screen.PlayChosenOption();
    EXPECT_EQ(Screen.State.PiecePos[1], second);

    for (uint32_t tick = 1; Screen.State.Caret[1].X == 0 && tick < 200; ++tick) {
        Screen.TickAt(700 * tick);
    }
    ASSERT_EQ(Screen.State.Turn, 2);
    EXPECT_EQ(Screen.ChosenOption, 1);
    Redraw();
    EXPECT_TRUE(Framed(1));

    // Taken back to player 1's offer: the first option is chosen again, as when it appeared.
    Screen.PickOption(2);
    ASSERT_TRUE(Screen.CanUndo());
    Screen.Undo();
    ASSERT_EQ(Screen.State.Turn, 1);
    EXPECT_EQ(Screen.ChosenOption, 1);
    Redraw();
    EXPECT_TRUE(Framed(1));
}

TEST_F(OfferMarksTest, WithOneOptionEveryKeyChoosesIt) {
    Screen.OfferOptions(Options1);
    ASSERT_EQ(Screen.State.Caret[2].X, 0);
    const TPoint only = Screen.State.Caret[1];
    Screen.PickOption(2);
    EXPECT_EQ(Screen.ChosenOption, 1);
    Redraw();
    EXPECT_TRUE(Framed(1));
    Screen.PlayChosenOption();
    EXPECT_EQ(Screen.State.PiecePos[1], only);
}

TEST_F(OfferMarksTest, NoFrameAndNoPlayUnlessAPersonMayMove) {
    const struct {
        const char* Case;
        uint8_t Level; // of the player to move
        bool Searching;
    } cases[] = {{"the computer to move", 3, false}, {"a search under way", 0, true}};
    for (const auto& c : cases) {
        Screen.AutoLevel[1] = c.Level;
        Screen.Searching = c.Searching;
        Redraw();
        EXPECT_FALSE(Framed(1)) << c.Case;
        Screen.PickOption(2);
        EXPECT_EQ(Screen.ChosenOption, 1) << c.Case;
        Screen.PlayChosenOption();
        EXPECT_FALSE(Screen.State.Animating) << c.Case;
        EXPECT_EQ(Screen.State.PiecePos[1], HomeSquare(1)) << c.Case;
    }
}

TEST_F(OfferMarksTest, TheHintMovesTheFrameToItsOption) {
    Screen.ShowHint();
    ASSERT_NE(Screen.HintOption, 0);
    EXPECT_EQ(Screen.ChosenOption, Screen.HintOption);
    EXPECT_TRUE(Framed(Screen.HintOption));
    EXPECT_FALSE(Framed(3 - Screen.HintOption));
}

TEST_F(OfferMarksTest, TheHintGoesWithTheOfferUndoAndANewGame) {
    Screen.ShowHint();
    ASSERT_NE(Screen.HintOption, 0);
    const TPoint advised = Screen.State.Caret[Screen.HintOption];
    Screen.PlayChosenOption();
    EXPECT_EQ(Screen.HintOption, 0) << "the move is made";
    EXPECT_EQ(Screen.State.PiecePos[1], advised) << "Enter plays the advised option";
    for (uint32_t tick = 1; Screen.State.Caret[1].X == 0 && tick < 200; ++tick) {
        Screen.TickAt(700 * tick);
    }
    ASSERT_TRUE(Screen.CanHint());
    Screen.ShowHint();
    ASSERT_NE(Screen.HintOption, 0);
    Screen.Undo();
    EXPECT_EQ(Screen.HintOption, 0);
    Screen.ShowHint();
    ASSERT_NE(Screen.HintOption, 0);
    Screen.NewGame();
    EXPECT_EQ(Screen.HintOption, 0);
}

} // namespace

// The marks as the game's own library draws them, read back as colours from the drawing area.
class OfferMarksContrastTest : public ::testing::Test {
protected:
    void SetUp() override {
        MaxPly = 6;
        std::filesystem::copy_file(ProgramDataDir() / "pelta.bx4", LibraryFileName);
        Screen.CreateDisplay();
        IniFileName = (Dir.Path / "pelta.ini").string();
        Screen.PlayerName = {"", "Player 1", "Player 2"};
        Screen.DrawScreen();
        SetRandSeed(5);
        SetFakeTickCount(0);
        Screen.State.NextStarter = 1;
        Screen.NewGame();
        ASSERT_NE(Screen.State.Caret[2].X, 0);
    }
    void TearDown() override { SetFakeTickCount(std::nullopt); }

    static double Luminance(TPixel p) {
        const auto linear = [](uint32_t v) {
            const double c = v / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear((p >> 16) & 0xFF) + 0.7152 * linear((p >> 8) & 0xFF) +
               0.0722 * linear(p & 0xFF);
    }
    // Whether the pixel at (x, y) stands out from colour at 3:1 or more.
    bool Strong(int x, int y, TPixel colour) {
        const double a = Luminance(Screen.ColourOf(Screen.IndexAt(x, y)));
        const double b = Luminance(colour);
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0;
    }
    // Whether the strong pixels of the 35-pixel box at box close a ring around the pixels inside
    // says true of: stepping from the box's border to any of the eight neighbours across other
    // pixels only, none of those is reached.
    template <class TInside> bool Rings(TPoint box, TPixel colour, TInside inside) {
        constexpr int n = 35;
        std::array<std::array<bool, n>, n> strong{};
        std::array<std::array<bool, n>, n> reached{};
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                strong[y][x] = Strong(box.X + x, box.Y + y, colour);
            }
        }
        std::vector<std::pair<int, int>> open;
        for (int k = 0; k < n; ++k) {
            for (const auto& [x, y] : {std::pair{k, 0}, {k, n - 1}, {0, k}, {n - 1, k}}) {
                if (!strong[y][x] && !reached[y][x]) {
                    reached[y][x] = true;
                    open.emplace_back(x, y);
                }
            }
        }
        while (!open.empty()) {
            const auto [x, y] = open.back();
            open.pop_back();
            if (inside(x, y)) {
                return false;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < n && ny < n && !strong[ny][nx] &&
                        !reached[ny][nx]) {
                        reached[ny][nx] = true;
                        open.emplace_back(nx, ny);
                    }
                }
            }
        }
        return true;
    }

    TScratchDir Dir;
    TTestScreen Screen;
};

TEST_F(OfferMarksContrastTest, TheHintRingAndTheChoiceFrameStandOutOnEverySquareInEveryFrame) {
    // Option 1 chosen, option 2 hinted: each mark alone on its square.
    Screen.HintOption = 2;
    const TPoint chosen = Screen.State.Caret[1];
    const TPoint hinted = Screen.State.Caret[2];
    const TPoint chosenBox = PiecePoint(chosen);
    const TPoint hintedBox = PiecePoint(hinted);
    const TPoint caret = CaretPoint(hinted);
    // Inside the hint ring: the pixels less than 9 from the caret's centre, a point between four.
    const auto insideRing = [&](int x, int y) {
        const double dx = hintedBox.X + x + 0.5 - (caret.X + 10);
        const double dy = hintedBox.Y + y + 0.5 - (caret.Y + 10);
        return dx * dx + dy * dy < 81.0;
    };
    // Inside the frame: everything within its three lines.
    const auto insideFrame = [](int x, int y) { return x >= 3 && y >= 3 && x <= 30 && y <= 30; };
    for (uint8_t code = 0; code < SquareIndex.size(); ++code) {
        const TPixel colour = Screen.ColourOf(SquareIndex[code]);
        Screen.State.Board[chosen.X][chosen.Y].Colour = code;
        Screen.State.Board[hinted.X][hinted.Y].Colour = code;
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE("square " + std::to_string(code) + " frame " + std::to_string(frame));
            Screen.CaretFrame = static_cast<uint8_t>(frame);
            Screen.State.Board[chosen.X][chosen.Y].Dirty = true;
            Screen.State.Board[hinted.X][hinted.Y].Dirty = true;
            Screen.UpdateScreen();
            EXPECT_TRUE(Rings(hintedBox, colour, insideRing)) << "the hint ring";
            EXPECT_TRUE(Rings(chosenBox, colour, insideFrame)) << "the choice frame";
        }
    }
}
