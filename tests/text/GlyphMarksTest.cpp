// Accented letters: folded to their base letters with mark characters, measured as their base
// letters, and drawn with their marks from the font's mark image over or under the base glyph, or
// as the base letters alone when the library holds no mark image.
#include "tests/text/FontFixture.h"

#include "display/BX4ImageData.h"
#include "text/FontTables.h"
#include "text/GlyphFold.h"
#include "text/GlyphMarks.h"
#include "text/TextMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace {

std::string M(TGlyphMark mark) {
    return std::string(1, MarkChar(mark));
}

// A character of U+0080..U+07FF in UTF-8.
std::string Utf8(char32_t code) {
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

TEST(GlyphMarks, AccentedLettersKeepTheirMarks) {
    struct Case {
        const char* Name;
        std::string Shown;
    };
    const Case cases[] = {
        {"José Müller", "Jose" + M(MarkAcute) + " Mu" + M(MarkDiaeresis) + "ller"},
        {"Åsa Øberg", "A" + M(MarkRing) + "sa O" + M(MarkStroke) + "berg"},
        {"Łukasz Żółć", "L" + M(MarkStroke) + "ukasz Z" + M(MarkDotAbove) + "o" + M(MarkAcute) +
                            "l" + M(MarkStroke) + "c" + M(MarkAcute)},
        {"Ærøskøbing", "AEro" + M(MarkStroke) + "sko" + M(MarkStroke) + "bing"},
        // The caron of d, l, L and t, an apostrophe beside the letter, as the apostrophe glyph.
        {"ďťľĽ č", "d't'l'L' c" + M(MarkCaron)},
        {"Ŧ ő ą ğ ĩ ş", "T" + M(MarkStroke) + " o" + M(MarkDoubleAcute) + " a" + M(MarkOgonek) +
                            " g" + M(MarkBreve) + " i" + M(MarkTilde) + " s" + M(MarkCedilla)},
        // Beyond Latin Extended-A, and a mark typed on its own, the base letter alone as before.
        {"ǖ Ǿ ṏ", "u O o"},
        {"Zoe\xCC\x88", "Zoe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldToGlyphs(c.Name), c.Shown) << c.Name;
    }
}

// Every letter of Latin-1 and Latin Extended-A that folds to a base letter and a mark is in the
// table, once, in the order of (base, mark), and folds to that base and mark.
TEST(GlyphMarks, TableHoldsEveryMarkedLetterOfTheRangeInOrder) {
    std::set<char32_t> folded;
    for (char32_t code = 0xC0; code <= 0x17F; ++code) {
        const std::string glyphs = FoldToGlyphs(Utf8(code));
        if (glyphs.size() == 2 && IsMarkChar(glyphs[1])) {
            folded.insert(code);
        }
    }
    std::set<char32_t> listed;
    for (size_t i = 0; i < MarkedLetterCount; ++i) {
        const TMarkedLetter& l = MarkedLetters[i];
        SCOPED_TRACE(Utf8(l.Letter));
        listed.insert(l.Letter);
        EXPECT_EQ(FoldToGlyphs(Utf8(l.Letter)),
                  std::string(1, l.Base) + MarkChar(TGlyphMark(l.Mark)));
        EXPECT_EQ(MarkedLetterCell(l.Base, l.Mark), static_cast<int>(i));
        if (i > 0) {
            const TMarkedLetter& p = MarkedLetters[i - 1];
            EXPECT_LT(std::tuple(p.Base, p.Mark), std::tuple(l.Base, l.Mark));
        }
    }
    EXPECT_EQ(listed, folded);
    EXPECT_GE(MarkedLetterCount, 160u);
    EXPECT_EQ(MarkedLetterCell('q', MarkAcute), -1);
    EXPECT_EQ(MarkedLetterCell('e', MarkStroke), -1);
}

class MarkedTextTest : public ::testing::Test {
protected:
    MarkedTextTest()
        : Fixture({GlyphSheet("0116brn", 1, 1), MarkSheet("0116mrk")}),
          Font(Fixture.Library.get(), "0116brn") {}

    TBX4ImageData& Canvas(uint16_t width, uint16_t height) {
        TBX4ImageData* view =
            Fixture.Library->GetImageData(Fixture.Library->CreateImage("", width, height));
        view->FillRect(view->GetBounds(), TextBackground);
        return *view;
    }
    static int Width(char ch) { return GlyphTables[1][static_cast<size_t>(GlyphIndex(ch))].Width; }

    TFontFixture Fixture;
    TBX4Font Font;
};

TEST_F(MarkedTextTest, MarkedTextMeasuresAndBreaksAsItsBaseLetters) {
    const std::string marked = FoldToGlyphs("José Müller Åsa Øberg Łukasz Żółć Ærøskøbing");
    const std::string plain = "Jose Muller Asa Oberg Lukasz Zolc AEroskobing";
    EXPECT_EQ(Font.TextWidth(marked), Font.TextWidth(plain));
    EXPECT_EQ(Font.TextWidth(M(MarkAcute)), 0); // a mark on its own takes no room
    for (const int16_t width : {40, 90, 130, 400}) {
        SCOPED_TRACE(width);
        TTextBlock block(Font, "r");
        block.SetMargins(0, 0, 0, 0);
        const platform::TRect r = platform::Rect(0, 0, width, 400);
        int16_t markedWidth = 0;
        int16_t plainWidth = 0;
        const int16_t markedHeight = block.MeasureText(r, marked.c_str(), markedWidth);
        EXPECT_EQ(markedHeight, block.MeasureText(r, plain.c_str(), plainWidth));
        EXPECT_EQ(markedWidth, plainWidth);
        // Drawing takes every character, marks included, and lays out as measuring does.
        int16_t drawnWidth = 0;
        int16_t drawnHeight = 0;
        EXPECT_EQ(block.LayoutText(&Canvas(400, 400), r, marked.c_str(), drawnWidth, drawnHeight),
                  marked.size());
        EXPECT_EQ(drawnWidth, markedWidth);
        EXPECT_EQ(drawnHeight, markedHeight);
    }
}

TEST_F(MarkedTextTest, MarksAreDrawnOverAndUnderTheirLetterWithinItsAdvance) {
    TBX4ImageData& view = Canvas(100, 60);
    platform::TPoint pen{10, 20};
    const std::string text = "xe" + M(MarkAcute) + "i" + M(MarkAcute) + "x";
    Font.DrawGlyphs(pen, view, text);
    const int e = 10 + Width('x') + 2;
    const int i = e + Width('e') + 2;
    EXPECT_EQ(pen.X, i + Width('i') + 2 + Width('x') + 2);
    const auto at = [&](int x, int y) { return view.GetPixel(platform::Point(x, y)); };
    const uint8_t eAcute = MarkColour(MarkedLetterCell('e', MarkAcute));
    const uint8_t iAcute = MarkColour(MarkedLetterCell('i', MarkAcute));
    // Above and below the e, over its whole advance and no further; the e itself under it.
    for (int x = e; x < e + Width('e') + 2; ++x) {
        EXPECT_EQ(at(x, 20 - MarkCellTop), eAcute) << x;
        EXPECT_EQ(at(x, 19), eAcute) << x;
        EXPECT_EQ(at(x, 40), eAcute) << x;
    }
    EXPECT_EQ(at(e, 20), 1 + GlyphIndex('e'));
    EXPECT_EQ(at(e - 1, 19), TextBackground);
    EXPECT_EQ(at(e, 20 - MarkCellTop - 1), TextBackground);
    // The i's cell replaces its dotted glyph: the glyph rows show only the cell, here nothing.
    EXPECT_EQ(at(i, 19), iAcute);
    EXPECT_EQ(at(i, 25), TextBackground);
    // The x's on either side are untouched.
    EXPECT_EQ(at(10, 19), TextBackground);
    EXPECT_EQ(at(i + Width('i') + 2, 20), 1 + GlyphIndex('x'));
}

TEST(MarkedTextWithoutMarkImage, AnOlderLibraryDrawsTheBaseLettersAlone) {
    TFontFixture fixture({GlyphSheet("0116brn", 1, 1)});
    TBX4Font font(fixture.Library.get(), "0116brn");
    EXPECT_EQ(font.MarksData, nullptr);
    TBX4ImageData& view = *fixture.Library->GetImageData(fixture.Library->CreateImage("", 60, 60));
    view.FillRect(view.GetBounds(), TextBackground);
    platform::TPoint pen{10, 20};
    font.DrawGlyphs(pen, view, "e" + M(MarkAcute) + "i" + M(MarkAcute));
    EXPECT_EQ(pen.X, font.TextWidth("ei") + 10);
    EXPECT_EQ(view.GetPixel(platform::Point(10, 20)), 1 + GlyphIndex('e'));
    EXPECT_EQ(view.GetPixel(platform::Point(10, 19)), TextBackground);
    const int i = 10 + GlyphTables[1][static_cast<size_t>(GlyphIndex('e'))].Width + 2;
    EXPECT_EQ(view.GetPixel(platform::Point(i, 25)), 1 + GlyphIndex('i'));
}

} // namespace
