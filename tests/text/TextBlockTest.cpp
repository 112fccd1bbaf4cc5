// Text blocks on a small library file: line breaks, wrapping, soft hyphens, escapes, forced breaks,
// alignment, margins and background, the layouts of the status line and the score panel, and
// layouts that nothing fits.
#include "tests/text/FontFixture.h"

#include "display/BX4ImageData.h"
#include "text/TextMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using platform::Rect;
using platform::TRect;

namespace {

constexpr uint8_t Size1Colour = 1;
constexpr uint8_t Size2Colour = 130;
const std::vector<std::pair<int, uint8_t>> Sheets{{1, Size1Colour}, {2, Size2Colour}};

struct TLayout {
    uint16_t Count;
    int16_t Width;
    int16_t Height;
    friend bool operator==(const TLayout&, const TLayout&) = default;
};

std::ostream& operator<<(std::ostream& os, const TLayout& l) {
    return os << "{count " << l.Count << ", width " << l.Width << ", height " << l.Height << "}";
}

class TextBlockTest : public ::testing::Test {
protected:
    TextBlockTest()
        : Fixture({GlyphSheet("0116brn", 1, Size1Colour), GlyphSheet("02small", 2, Size2Colour)}),
          Font(Fixture.Library.get(), "0116brn"), Small(Fixture.Library.get(), "02small") {}

    TBX4ImageData& Canvas(uint16_t width, uint16_t height) {
        TBX4ImageData* view =
            Fixture.Library->GetImageData(Fixture.Library->CreateImage("", width, height));
        view->FillRect(view->GetBounds(), TextBackground);
        return *view;
    }

    // A block on the size-1 font with no margins and no leading: lines 20 pixels apart.
    std::unique_ptr<TTextBlock> Tight() {
        auto block = std::make_unique<TTextBlock>(Font, "r");
        block->SetMargins(0, 0, 0, 0);
        block->Leading = 0;
        return block;
    }

    static TLayout Measure(TTextBlock& block, const TRect& r, const char* text) {
        TLayout l{};
        l.Count = block.LayoutText(nullptr, r, text, l.Width, l.Height);
        return l;
    }
    static TLayout Draw(TTextBlock& block, TBX4ImageData& target, const TRect& r,
                        const char* text) {
        TLayout l{};
        l.Count = block.LayoutText(&target, r, text, l.Width, l.Height);
        return l;
    }
    // Draws the text, checks that measuring lays it out the same and that the whole text was
    // taken, and returns the layout.
    static TLayout DrawWhole(TTextBlock& block, TBX4ImageData& target, const TRect& r,
                             const char* text) {
        const TLayout drawn = Draw(block, target, r, text);
        EXPECT_EQ(drawn, Measure(block, r, text));
        EXPECT_EQ(drawn.Count, std::strlen(text));
        return drawn;
    }

    // The text of the rows at the given line tops.
    static std::vector<std::string> RowTexts(TBX4ImageData& view, const std::vector<int>& tops) {
        std::vector<std::string> rows;
        for (int y : tops) {
            rows.push_back(TextOnRow(view, y, Sheets));
        }
        return rows;
    }

    TFontFixture Fixture;
    TBX4Font Font;
    TBX4Font Small;
};

using TRows = std::vector<std::string>;

} // namespace

TEST_F(TextBlockTest, NewBlockTakesItsSettingsFromTheBaseFont) {
    TTextBlock block(Font, "r");
    EXPECT_EQ(block.Leading, 5);
    EXPECT_EQ(block.LineHeight, 25);
    EXPECT_EQ(block.Margins.Left, 6);
    EXPECT_EQ(block.Margins.Top, 6);
    EXPECT_EQ(block.Margins.Right, 6);
    EXPECT_EQ(block.Margins.Bottom, 6);
    EXPECT_EQ(block.Alignment, AlignLeft);
    EXPECT_TRUE(block.FillWholeRect);
    EXPECT_EQ(block.Background->FillKind, FillNothing);
    EXPECT_EQ(block.Background->FillColour, 255);
    EXPECT_EQ(block.FontList->FirstFont(), &Font);
    EXPECT_EQ(block.FontList->FindFont("R"), &Font);

    TTextBlock small(Small, "s");
    EXPECT_EQ(small.Leading, 2);
    EXPECT_EQ(small.LineHeight, 20);
}

TEST_F(TextBlockTest, BackslashNMakesTwoLines) {
    auto block = Tight();
    TBX4ImageData& canvas = Canvas(100, 60);
    EXPECT_EQ(Measure(*block, Rect(0, 0, 100, 40), "a\\nb"), (TLayout{4, 12, 40}));
    EXPECT_EQ(Draw(*block, canvas, Rect(0, 0, 100, 40), "a\\nb"), (TLayout{4, 12, 40}));
    EXPECT_EQ(RowTexts(canvas, {0, 20}), (TRows{"a", "b"}));
    // One pixel less and the second line does not fit: the count tells where drawing stopped.
    EXPECT_EQ(Measure(*block, Rect(0, 0, 100, 39), "a\\nb"), (TLayout{3, 11, 20}));
    // With the default leading and margins, lines are 25 pixels apart.
    TTextBlock spaced(Font, "r");
    EXPECT_EQ(Measure(spaced, Rect(0, 0, 100, 100), "a\\nb"), (TLayout{4, 24, 57}));
}

TEST_F(TextBlockTest, HardBreaks) {
    auto block = Tight();
    block->LineHeight = 25; // an empty line advances 25, a line with content 20
    struct Case {
        const char* text;
        TRows rows; // at y = 0, 20, 45
        int16_t height;
    };
    const std::array cases{
        Case{"a\r\nb", {"a", "b", ""}, 40},
        Case{"a\rb", {"a", "b", ""}, 40},
        Case{"a\n\rb", {"a", "b", ""}, 40}, // LF alone is a character without a glyph
        Case{"a\r\n\r\nb", {"a", "", "b"}, 65},
        Case{"a\\n\\nb", {"a", "", "b"}, 65},
        // A line of characters without glyphs places nothing, in drawing and in measuring.
        Case{"a\\n[]\\nb", {"a", "", "b"}, 65},
        Case{"a\r\n", {"a", "", ""}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        TBX4ImageData& canvas = Canvas(100, 80);
        const TLayout drawn = DrawWhole(*block, canvas, Rect(0, 0, 100, 80), c.text);
        EXPECT_EQ(drawn.Height, c.height);
        EXPECT_EQ(RowTexts(canvas, {0, 20, 45}), c.rows);
    }
}

TEST_F(TextBlockTest, WrapsAtSpacesAndSoftHyphens) {
    // Widths: "ab" 23, "cd" 24, space 7, "-" 7, "abc" 34, "aaaa" 44.
    struct Case {
        const char* text;
        int16_t width;
        TRows rows; // at y = 0, 20, 40
        int16_t measuredWidth;
    };
    const std::array cases{
        Case{"ab cd", 54, {"ab cd", "", ""}, 54},
        // The last glyph crossing the edge at the end of the text wraps the line too.
        Case{"ab cd", 53, {"ab", "cd", ""}, 24},
        Case{"ab cd ef", 60, {"ab cd", "ef", ""}, 54},
        // Only the one space at the break is skipped.
        Case{"ab  cd", 30, {"ab ", "cd", ""}, 30},
        Case{"ab`cd", 30, {"ab-", "cd", ""}, 30},
        Case{"ab`cd", 100, {"abcd", "", ""}, 47},
        Case{"aaaa `bb", 50, {"aaaa", "bb", ""}, 44},
        // A soft hyphen whose "-" would not fit is no break opportunity.
        Case{"abc`de", 34, {"abc", "de", ""}, 34},
        Case{"ab`cd`ef", 40, {"ab-", "cd-", "ef"}, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " in " +
                     std::to_string(c.width));
        auto block = Tight();
        TBX4ImageData& canvas = Canvas(120, 60);
        const TLayout drawn = DrawWhole(*block, canvas, Rect(0, 0, c.width, 60), c.text);
        EXPECT_EQ(drawn.Width, c.measuredWidth);
        EXPECT_EQ(RowTexts(canvas, {0, 20, 40}), c.rows);
    }
}

TEST_F(TextBlockTest, SoftHyphenTakesNoRoomWhereTheLineDoesNotBreak) {
    auto block = Tight();
    TBX4ImageData& canvas = Canvas(120, 20);
    Draw(*block, canvas, Rect(0, 0, 120, 20), "ab`cd");
    const std::vector<TFoundGlyph> expected{{0, 'a', 0}, {11, 'b', 0}, {23, 'c', 0}, {34, 'd', 0}};
    EXPECT_EQ(GlyphsOnRow(canvas, 0, Sheets), expected);
}

TEST_F(TextBlockTest, LongWordsBreakBetweenTokensNeverInsideAnEscape) {
    using TRow = std::pair<int, std::vector<TFoundGlyph>>; // a line's top and its glyphs
    struct Case {
        const char* text;
        int16_t width;
        std::vector<TRow> rows;
    };
    const std::array cases{
        Case{"abcdefgh",
             40,
             {{0, {{0, 'a', 0}, {11, 'b', 0}, {23, 'c', 0}}},
              {20, {{0, 'd', 0}, {13, 'e', 0}, {24, 'f', 0}}},
              {40, {{0, 'g', 0}, {12, 'h', 0}}}}},
        // The gap of "\t20" crosses the edge and moves to the next line whole.
        Case{"ab\\t20ii",
             40,
             {{0, {{0, 'a', 0}, {11, 'b', 0}}}, {20, {{20, 'i', 0}, {25, 'i', 0}}}}},
        Case{"abc\\pd", 34, {{0, {{0, 'a', 0}, {11, 'b', 0}, {23, 'c', 0}}}, {20, {{1, 'd', 0}}}}},
        // A literal backslash measures 2 pixels and draws nothing.
        Case{"abc\\\\d", 35, {{0, {{0, 'a', 0}, {11, 'b', 0}, {23, 'c', 0}}}, {20, {{0, 'd', 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " in " +
                     std::to_string(c.width));
        auto block = Tight();
        TBX4ImageData& canvas = Canvas(120, 60);
        DrawWhole(*block, canvas, Rect(0, 0, c.width, 60), c.text);
        for (const TRow& row : c.rows) {
            EXPECT_EQ(GlyphsOnRow(canvas, row.first, Sheets), row.second) << "row " << row.first;
        }
    }
}

TEST_F(TextBlockTest, AlignmentPlacesEachLineInTheInnerArea) {
    // "ab" is 23 wide, "abcd" 47; the inner area is 100 wide from x = 6.
    struct Case {
        uint8_t alignment;
        int firstX;  // of "ab"
        int secondX; // of "abcd"
    };
    const std::array cases{
        Case{AlignLeft, 6, 6}, Case{AlignRight, 6 + 77, 6 + 53},
        Case{AlignCentre, 6 + 38, 6 + 26}, // 77 div 2 and 53 div 2
        Case{7, 6, 6},                     // a value that names no alignment: left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        TTextBlock block(Font, "r");
        block.Alignment = c.alignment;
        TBX4ImageData& canvas = Canvas(112, 80);
        const TLayout drawn = Draw(block, canvas, Rect(0, 0, 112, 80), "ab\\nabcd");
        EXPECT_EQ(drawn, (TLayout{8, 47 + 12, 6 + 45 + 6}));
        EXPECT_EQ(GlyphsOnRow(canvas, 6, Sheets).at(0).X, c.firstX);
        EXPECT_EQ(GlyphsOnRow(canvas, 31, Sheets).at(0).X, c.secondX);
    }
}

TEST_F(TextBlockTest, EscapesAndFixedSpaces) {
    struct Case {
        const char* text;
        std::vector<TFoundGlyph> glyphs;
        int16_t width; // measured, margins 0
    };
    const std::array cases{
        Case{"a\\t07b", {{0, 'a', 0}, {18, 'b', 0}}, 30},
        Case{"a\\t7xb", {{0, 'a', 0}, {11, 'b', 0}}, 23}, // "7x" is used up, no space
        Case{"a\\tbc", {{0, 'a', 0}, {11, 'c', 0}}, 22},  // "b" is used up
        Case{"a\\t9", {{0, 'a', 0}}, 11},                 // cut short by the end of the text
        Case{"a\\t", {{0, 'a', 0}}, 11},
        Case{"a\\", {{0, 'a', 0}}, 11},
        Case{"a\\pb", {{0, 'a', 0}, {12, 'b', 0}}, 24},
        Case{"a\001b", {{0, 'a', 0}, {23, 'b', 0}}, 35}, // figure space: as wide as "0"
        Case{"a\\qb", {{0, 'a', 0}, {11, 'q', 0}, {23, 'b', 0}}, 35},
        Case{"a\\\\b", {{0, 'a', 0}, {11, 'b', 0}}, 25},
        Case{"a[b", {{0, 'a', 0}, {11, 'b', 0}}, 25},
        // Characters gathered before a fixed space are drawn before it, where measuring put them.
        Case{"ab\\t10cd", {{0, 'a', 0}, {11, 'b', 0}, {33, 'c', 0}, {44, 'd', 0}}, 57},
        // Font switches: registered under "B", and "r" back to the base font.
        Case{"a\\bbc\\rd", {{0, 'a', 0}, {11, 'b', 1}, {22, 'c', 1}, {31, 'd', 0}}, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        auto block = Tight();
        block->FontList->Add(std::make_unique<TFontNode>(&Small, "B"));
        TBX4ImageData& canvas = Canvas(120, 20);
        const TLayout drawn = Draw(*block, canvas, Rect(0, 0, 120, 20), c.text);
        EXPECT_EQ(drawn, (TLayout{uint16_t(std::strlen(c.text)), c.width, 20}));
        EXPECT_EQ(Measure(*block, Rect(0, 0, 120, 20), c.text), drawn);
        EXPECT_EQ(GlyphsOnRow(canvas, 0, Sheets), c.glyphs);
    }
}

TEST_F(TextBlockTest, FontSwitchCarriesOverLinesButNotLayouts) {
    auto block = Tight();
    block->Leading = 2;
    block->FontList->Add(std::make_unique<TFontNode>(&Small, "B"));
    TBX4ImageData& canvas = Canvas(100, 80);
    // Line 1 ends in the size-2 font, so line 2 lies 2 + 18 lower and starts in that font.
    EXPECT_EQ(Draw(*block, canvas, Rect(0, 0, 100, 80), "a\\Bb\\nc"), (TLayout{7, 22, 38}));
    EXPECT_EQ(GlyphsOnRow(canvas, 0, Sheets),
              (std::vector<TFoundGlyph>{{0, 'a', 0}, {11, 'b', 1}}));
    EXPECT_EQ(GlyphsOnRow(canvas, 20, Sheets), (std::vector<TFoundGlyph>{{0, 'c', 1}}));
    EXPECT_EQ(block->CurFont, &Small);
    // The next layout starts from the base font again.
    Draw(*block, canvas, Rect(0, 50, 100, 80), "d");
    EXPECT_EQ(GlyphsOnRow(canvas, 50, Sheets), (std::vector<TFoundGlyph>{{0, 'd', 0}}));

    // A word too long for the line breaks after a switch, which stays with the line it ends.
    TBX4ImageData& broken = Canvas(100, 80);
    const char* text = "abc\\Bdd";
    EXPECT_EQ(Draw(*block, broken, Rect(0, 0, 40, 80), text), (TLayout{7, 34, 38}));
    EXPECT_EQ(Measure(*block, Rect(0, 0, 40, 80), text), (TLayout{7, 34, 38}));
    EXPECT_EQ(GlyphsOnRow(broken, 0, Sheets),
              (std::vector<TFoundGlyph>{{0, 'a', 0}, {11, 'b', 0}, {23, 'c', 0}}));
    EXPECT_EQ(GlyphsOnRow(broken, 20, Sheets),
              (std::vector<TFoundGlyph>{{0, 'd', 1}, {11, 'd', 1}}));
}

TEST_F(TextBlockTest, EmptyTextDrawsOnlyTheBackground) {
    TTextBlock block(Font, "r");
    block.Background->FillColour = 50;
    block.Background->SetFillKind(FillSolid);
    TBX4ImageData& canvas = Canvas(40, 40);
    EXPECT_EQ(block.DrawText(canvas, Rect(0, 0, 30, 30), ""), 0);
    EXPECT_EQ(canvas.GetPixel(platform::Point(29, 29)), 50);
    EXPECT_EQ(canvas.GetPixel(platform::Point(30, 29)), TextBackground);
    int16_t width = -1;
    EXPECT_EQ(block.MeasureText(Rect(0, 0, 30, 30), "", width), 6 + 6 - 5);
    EXPECT_EQ(width, 12);
    // With no margins the height is 0, and no leading is taken off it.
    block.SetMargins(0, 0, 0, 0);
    EXPECT_EQ(block.MeasureText(Rect(0, 0, 30, 30), "", width), 0);
    EXPECT_EQ(width, 0);
}

TEST_F(TextBlockTest, BackgroundCoversTheRectangleOrOnlyTheInnerArea) {
    struct Case {
        uint8_t kind;
        bool whole;
        int16_t left, top, right, bottom; // margins
        TRect filled;
    };
    const std::array cases{
        Case{FillSolid, true, 6, 6, 6, 6, Rect(10, 10, 50, 40)},
        Case{FillSolid, false, 6, 2, 4, 8, Rect(16, 12, 46, 32)},
        Case{FillNothing, true, 6, 6, 6, 6, TRect{}},
        // Margins wider than the rectangle leave no inside to fill.
        Case{FillSolid, false, 30, 0, 30, 0, TRect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.whole ? " whole" : " inner"));
        TTextBlock block(Font, "r");
        block.Background->SetFillKind(c.kind);
        block.Background->FillColour = 50;
        block.FillWholeRect = c.whole;
        block.SetMargins(c.left, c.top, c.right, c.bottom);
        TBX4ImageData& canvas = Canvas(60, 50);
        block.DrawText(canvas, Rect(10, 10, 50, 40), "");
        for (int16_t y = 0; y < 50; ++y) {
            for (int16_t x = 0; x < 60; ++x) {
                const bool inside = platform::PtInRect(c.filled, platform::Point(x, y));
                ASSERT_EQ(canvas.GetPixel(platform::Point(x, y)), inside ? 50 : TextBackground)
                    << x << "," << y;
            }
        }
    }
}

// The status line: 387 x 20, centred, no leading, no margins, solid background 127.
TEST_F(TextBlockTest, StatusLineSettingsCentreOneLine) {
    TBX4ImageData& data = Canvas(387, 20);
    TTextBlock block(Font, "r");
    StatusLineSettings(block);

    const char* text = "Player 1 to move";
    EXPECT_EQ(block.DrawText(data, data.GetBounds(), text), 16);
    int x = (387 - Font.TextWidth(text)) / 2;
    std::vector<TFoundGlyph> expected;
    for (const char* c = text; *c != 0; ++c) {
        expected.push_back({x, *c, 0});
        x += Font.TextWidth(std::string_view(c, 1));
    }
    EXPECT_EQ(GlyphsOnRow(data, 0, Sheets), expected);

    // A message too wide for the line is cut at the last space that fits ("wins!" ends at 269,
    // "Bartholomew" would end at 407); the rest is not drawn, and the count says so.
    TBX4ImageData& cut = Canvas(387, 20);
    const char* longer = "Maximilian Alexander wins! Bartholomew Fortescue";
    EXPECT_EQ(block.DrawText(cut, cut.GetBounds(), longer), 27);
    EXPECT_EQ(TextOnRow(cut, 0, Sheets), "Maximilian Alexander wins!");
    EXPECT_EQ(GlyphsOnRow(cut, 0, Sheets).at(0).X, (387 - 269) / 2);
}

// The score panel: 225 x 43, right-aligned, leading 3, background inside the margins only; the
// names left of x = 160, the scores from x = 165.
TEST_F(TextBlockTest, ScorePanelSettingsAlignNamesAndScoresRight) {
    TBX4ImageData& data = Canvas(225, 43);
    TTextBlock block(Font, "r");
    ScorePanelSettings(block);

    int16_t width = 0;
    EXPECT_EQ(block.MeasureText(data.GetBounds(), "Ann/3", width), 20);
    EXPECT_EQ(block.MeasureText(data.GetBounds(), "Bartholomew Fortescue", width), 43);
    // A name whose last glyph would cross the column's edge needs a second line too.
    EXPECT_EQ(Font.TextWidth("WWWWWWy"), 157);
    EXPECT_EQ(block.MeasureText(data.GetBounds(), "WWWWWWy", width), 20);
    EXPECT_EQ(block.MeasureText(data.GetBounds(), "WWWWWWyy", width), 43);

    EXPECT_EQ(block.DrawText(data, data.GetBounds(), "Ann/3\\nPlayer 2"), 15);
    block.SetMargins(165, 0, 0, 0);
    EXPECT_EQ(block.DrawText(data, data.GetBounds(), "0145\\n10000"), 11);

    const auto rowText = [&](int y, int fromX, int toX) {
        std::string s;
        int right = 0;
        for (const TFoundGlyph& g : GlyphsOnRow(data, y, Sheets)) {
            if (g.X >= fromX && g.X < toX) {
                s += g.Ch;
                right = g.X + Font.TextWidth(std::string_view(&g.Ch, 1));
            }
        }
        return std::make_pair(s, right);
    };
    EXPECT_EQ(rowText(0, 0, 165), std::make_pair(std::string("Ann/3"), 160));
    EXPECT_EQ(rowText(23, 0, 165), std::make_pair(std::string("Player 2"), 160));
    EXPECT_EQ(rowText(0, 165, 225), std::make_pair(std::string("0145"), 225));
    EXPECT_EQ(rowText(23, 165, 225), std::make_pair(std::string("10000"), 225));
}

// When nothing fits across the area, every line still takes one character or one whole escape,
// so the layout ends, and it never steps before the start of a line or past the end of the text.
TEST_F(TextBlockTest, AreasNarrowerThanAGlyphTakeOneTokenALine) {
    struct Case {
        const char* text;
        TRect r;
        int16_t left, right; // margins
        int16_t height;
        std::vector<int> tops;
        TRows rows;
    };
    const std::array cases{
        Case{"ab cd", Rect(0, 0, 5, 200), 0, 0, 80, {0, 20, 40, 60}, {"a", "b", "c", "d"}},
        // Drawn where the pen is, right of the rectangle: a block does not clip to it.
        Case{"abc", Rect(0, 0, 10, 200), 20, 20, 60, {0, 20, 40}, {"a", "b", "c"}},
        // Three literal backslashes draw nothing: their lines stay empty and advance 25.
        Case{"\\\\\\\\\\\\ab", Rect(0, 0, 3, 200), 0, 0, 115, {75, 95}, {"a", "b"}},
        Case{"\\t99\\t99x", Rect(0, 0, 50, 200), 0, 0, 60, {0, 20, 40}, {"", "", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        auto block = Tight();
        block->LineHeight = 25;
        block->SetMargins(c.left, 0, c.right, 0);
        TBX4ImageData& canvas = Canvas(60, 200);
        const TLayout drawn = DrawWhole(*block, canvas, c.r, c.text);
        EXPECT_EQ(drawn.Height, c.height);
        EXPECT_EQ(RowTexts(canvas, c.tops), c.rows);
    }
}
