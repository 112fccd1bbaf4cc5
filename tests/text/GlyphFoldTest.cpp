// Folding names to the glyphs of the bitmap fonts: letters the fonts lack read as their nearest
// letters, everything else as one inert glyphless character, and what a block lays out from a
// folded name is never a line break, a soft hyphen or an escape.
#include "tests/text/FontFixture.h"

#include "text/FontTables.h"
#include "text/GlyphFold.h"
#include "text/GlyphMarks.h"
#include "text/TextMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string X(1, GlyphlessChar);
const std::string Stroke(1, MarkChar(MarkStroke));

TEST(GlyphFold, LettersTheFontsLackReadAsTheNearestOnes) {
    struct Case {
        const char* Name;
        std::string Shown;
    };
    const Case cases[] = {
        {"Zoe\xCC\x88", "Zoe"}, // e and a combining diaeresis
        {"ß Æ æ Œ œ Þ þ", "ss AE ae OE oe Th th"},
        {"Ø ø Ł ł Đ đ", "O" + Stroke + " o" + Stroke + " L" + Stroke + " l" + Stroke + " D" +
                            Stroke + " d" + Stroke},
        {"Ǣ ǿ Ǿ", "AE o O"}, // decompose to a listed letter and a mark
        {"ﬁ Ｚｏｅ ① … ℌ", "fi Zoe 1 ... H"},
        {"\xF0\x9D\x90\x80", "A"}, // a four-byte character: mathematical bold A
        {"Player 1 (3) wins!", "Player 1 (3) wins!"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldToGlyphs(c.Name), c.Shown) << c.Name;
    }
}

TEST(GlyphFold, EverythingElseIsOneGlyphlessCharacter) {
    struct Case {
        const char* Name;
        std::string Shown;
    };
    const Case cases[] = {
        {"中村 ı Ω €", X + X + " " + X + " " + X + " " + X},
        {"½", X}, // folds to a fraction slash, which has no glyph either
        {"DOMAIN\\user", "DOMAIN" + X + "user"},
        {"a\\pb\\", "a" + X + "pb" + X},
        {"a`b\x01\r\n[_]", "a" + X + "b" + X + X + X + X + X + X},
        // Bytes that are not UTF-8 count one by one.
        {"Jos\xE9", "Jos" + X},
        {"\xC3", X},
        {"\xC0\xAF", X + X},         // overlong
        {"\xED\xA0\x80", X + X + X}, // a surrogate
        {"\xF4\x90\x80\x80", X + X + X + X},
        {"\xE2\x82"
         "a",
         X + X + "a"}, // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldToGlyphs(c.Name), c.Shown) << c.Name;
    }
}

// The table the build makes: ordered ranges that fold to glyph characters only.
TEST(GlyphFold, TableHoldsOrderedRangesOfGlyphs) {
    ASSERT_GT(GlyphFoldCount, 1000u);
    char32_t next = 0x80;
    for (size_t i = 0; i < GlyphFoldCount; ++i) {
        const TGlyphFold& fold = GlyphFolds[i];
        ASSERT_GE(fold.First, next) << i;
        ASSERT_LE(fold.First, fold.Last) << i;
        for (const char* p = fold.Text; *p != 0; ++p) {
            // A mark only just after a letter.
            if (IsMarkChar(*p)) {
                ASSERT_GT(p, fold.Text) << i;
                ASSERT_GE(GlyphIndex(p[-1]), 0) << i;
            } else {
                ASSERT_GE(GlyphIndex(*p), 0) << i;
            }
        }
        next = fold.Last + 1;
    }
    EXPECT_LE(next, char32_t(0x110000));
}

// A folded name laid out by a block: one line, each character in order, a glyphless one measured
// 2 pixels and drawn as nothing.
TEST(GlyphFold, FoldedNamesAreNeverReadAsMarkup) {
    TFontFixture fixture({GlyphSheet("0116brn", 1, 1)});
    TBX4Font font(fixture.Library.get(), "0116brn");
    TTextBlock block(font, "r");
    StatusLineSettings(block);
    const platform::TRect wide = platform::Rect(0, 0, 400, 60);
    for (const char* name : {"a\\nb", "a\\pb", "x\\t12y", "ab\\", "a\\\\b", "a`b", "a\rb", "a\r\nb",
                             "a\\rb", "\\", "`"}) {
        const std::string folded = FoldToGlyphs(name);
        int16_t width = 0;
        EXPECT_EQ(block.MeasureText(wide, folded.c_str(), width), 20) << name;
        EXPECT_EQ(width, font.TextWidth(folded)) << name;
        EXPECT_EQ(folded.size(), std::string(name).size()) << name;
    }
}

} // namespace
