// Bitmap fonts on a small library file: metrics by size, the name and owner checks, widths, the
// glyph cells drawing copies, the identifier lists, and ownership by the library.
#include "tests/text/FontFixture.h"

#include "display/BX4ImageData.h"
#include "platform/core/Exceptions.h"
#include "text/TextMgr.h"

#include <gtest/gtest.h>

#include <array>

using platform::Point;
using platform::TPoint;
using platform::TRect;

namespace {

constexpr uint8_t Size1Colour = 1;
// Pairs of size index and first colour, as GlyphsOnRow takes them. Starting at 1 keeps the glyph
// colours off SheetTransparent, which is 0.
const std::vector<std::pair<int, uint8_t>> Size1Sheet{{1, Size1Colour}};

// A font needs an image of its name, but its metrics do not depend on the picture, so one pixel is
// enough for the sizes these tests never draw.
TBX4WriterImage Dot(const std::string& name) {
    TBX4WriterImage image;
    image.Name = name;
    image.Width = 1;
    image.Height = 1;
    image.Pixels = {0};
    return image;
}

class FontTest : public ::testing::Test {
protected:
    FontTest()
        : Fixture({GlyphSheet("0116brn", 1, Size1Colour), Dot("00x"), Dot("02"), Dot("3"),
                   Dot("04"), Dot("05"), Dot("06")}) {}

    TBX4ImageData& Canvas(uint16_t width, uint16_t height) {
        TBX4ImageData* view =
            Fixture.Library->GetImageData(Fixture.Library->CreateImage("", width, height));
        // GlyphsOnRow accepts a cell only with TextBackground in its spacing columns, so the
        // canvas starts filled with it.
        view->FillRect(view->GetBounds(), TextBackground);
        return *view;
    }

    TFontFixture Fixture;
};

// Turns the outcome into text, so that a missing exception fails the comparison as "no error"
// instead of passing unnoticed.
template <class F> std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST_F(FontTest, MetricsFollowTheSizeIndexOfTheName) {
    struct Case {
        const char* name;
        int16_t glyphHeight;
        int16_t rowPitch;
        uint16_t widthOfA; // the table's "a" entry + 2
    };
    // The size is the number in the first two characters: 0116brn is size 1 and 00x size 0. The 2
    // added to the table entry are the spacing columns, so a is 9 + 2 = 11 wide at size 1 and 11 +
    // 2 = 13 at size 0.
    const std::array cases{
        Case{"0116brn", 20, 25, 11}, Case{"00x", 24, 30, 13}, Case{"02", 18, 20, 9},
        Case{"3", 14, 17, 6},        Case{"04", 16, 17, 7},   Case{"05", 9, 9, 4},
        Case{"06", 13, 15, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBX4Font font(Fixture.Library.get(), c.name);
        EXPECT_EQ(font.GlyphHeight, c.glyphHeight);
        EXPECT_EQ(font.RowPitch, c.rowPitch);
        EXPECT_EQ(font.TextWidth("a"), c.widthOfA);
    }
}

TEST_F(FontTest, CreationChecksOwnerAndName) {
    platform::TComponent stranger(nullptr);
    struct Case {
        platform::TComponent* owner;
        const char* name;
        const char* message;
    };
    TBX4Library* library = Fixture.Library.get();
    // The names fail at different steps: a number outside the sizes 0 to 6 is an invalid name,
    // characters that form no number fail in the conversion, and 0199 passes as size 1 and then
    // fails for want of an image.
    const std::array cases{
        Case{nullptr, "0116brn", "Invalid font owner"},
        Case{&stranger, "0116brn", "Invalid font owner"},
        Case{library, "07", "Invalid font name"},
        Case{library, "-1", "Invalid font name"},
        Case{library, "x1", "'x1' is not a valid integer value"},
        Case{library, "1x", "'1x' is not a valid integer value"},
        Case{library, "", "'' is not a valid integer value"},
        Case{library, "0199", "Image \"0199\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf([&] { TBX4Font font(c.owner, c.name); }), c.message);
    }
    // Nothing of a failed font stays behind.
    EXPECT_EQ(library->ComponentCount(), 0u);
    EXPECT_EQ(stranger.ComponentCount(), 0u);
    EXPECT_TRUE(library->Images.IsEmpty());
}

TEST_F(FontTest, WidthsOfSizeOne) {
    TBX4Font font(Fixture.Library.get(), "0116brn");
    struct Case {
        const char* text;
        int16_t width;
    };
    // A glyph counts its width plus 2, so Aa is 14 + 2 + 9 + 2 = 27. A character without a glyph
    // still counts the 2.
    const std::array cases{
        Case{"a", 11}, Case{"Aa", 27}, Case{"", 0},   Case{" ", 7},
        Case{"\\", 2}, Case{"[]", 4},  Case{"0", 12}, Case{"\xE9", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font.TextWidth(c.text), c.width);
    }
    // The box runs from the point by text width and glyph height, to 5 + 27 and 3 + 20. Empty text
    // gives the zero rectangle, which drops the point.
    EXPECT_EQ(font.MeasureGlyphs(Point(5, 3), "Aa"), platform::Rect(5, 3, 32, 23));
    EXPECT_EQ(font.MeasureGlyphs(Point(5, 3), ""), TRect{});
}

TEST_F(FontTest, DrawingCopiesTheGlyphCellsAndMovesThePen) {
    TBX4Font font(Fixture.Library.get(), "0116brn");
    TBX4ImageData& canvas = Canvas(120, 30);

    TPoint pen = Point(0, 0);
    font.DrawGlyphs(pen, canvas, "Aa");
    EXPECT_EQ(pen, Point(27, 0));
    // Characters without a glyph neither draw nor move the pen; a space is a glyph of its own.
    font.DrawGlyphs(pen, canvas, "\\[");
    EXPECT_EQ(pen, Point(27, 0));
    font.DrawGlyphs(pen, canvas, " 9,");
    EXPECT_EQ(pen, Point(27 + 7 + 12 + 6, 0));

    const std::vector<TFoundGlyph> expected{
        {0, 'A', 0}, {16, 'a', 0}, {27, ' ', 0}, {34, '9', 0}, {46, ',', 0}};
    EXPECT_EQ(GlyphsOnRow(canvas, 0, Size1Sheet), expected);

    // Drawing at a point off the left edge copies only what lands inside.
    TBX4ImageData& clipped = Canvas(40, 30);
    // The A takes 16 columns from -8, so 6 of its 14 solid columns remain, at 0 to 5, and read
    // back as a question mark. The b lies whole at 8, and the pen ends at -8 + 16 + 12 = 20.
    pen = Point(-8, 5);
    font.DrawGlyphs(pen, clipped, "Ab");
    EXPECT_EQ(pen, Point(20, 5));
    EXPECT_EQ(GlyphsOnRow(clipped, 5, Size1Sheet),
              (std::vector<TFoundGlyph>{{0, '?', 0}, {8, 'b', 0}}));
}

TEST_F(FontTest, FontsShareTheLibrarysImageAndReleaseIt) {
    TBX4Library& library = *Fixture.Library;
    {
        TBX4Font first(&library, "0116brn");
        // Names match without regard to case, so both fonts hold one image with two references.
        // Leaving the block must take the fonts off the library's component list and drop the
        // image's node with the last reference.
        TBX4Font second(&library, "0116BRN");
        EXPECT_EQ(first.FontImage, second.FontImage);
        EXPECT_EQ(first.FontData, second.FontData);
        EXPECT_EQ(first.FontImage->RefCount, 2);
        EXPECT_EQ(library.ComponentCount(), 2u);
    }
    EXPECT_EQ(library.ComponentCount(), 0u);
    EXPECT_EQ(library.FindNode("0116brn"), nullptr);
}

namespace {

// Reports its own destruction through the caller's flag, which must outlive the font.
class TWatchedFont : public TBX4Font {
public:
    TWatchedFont(platform::TComponent* owner, bool& freed)
        : TBX4Font(owner, "0116brn"), Freed(freed) {}
    ~TWatchedFont() override { Freed = true; }

private:
    bool& Freed;
};

} // namespace

TEST_F(FontTest, FreeingTheLibraryFreesAFontStillAlive) {
    bool freed = false;
    // No pointer is kept, because the library as owner has to free the font.
    new TWatchedFont(Fixture.Library.get(), freed);
    Fixture.Library.reset();
    EXPECT_TRUE(freed);
}

namespace {

// n must not be 0, since that would give nullptr, the answer for a font not found.
TBX4Font* FakeFont(int n) {
    // The lists only hand the font pointers back; they never use them.
    return reinterpret_cast<TBX4Font*>(static_cast<uintptr_t>(0x1000 * n));
}

} // namespace

TEST(FontList, FindsFontsIgnoringTheCaseOfLetters) {
    TFontList list;
    EXPECT_EQ(list.FirstFont(), nullptr);
    list.Add(std::make_unique<TFontNode>(FakeFont(1), "r"));
    list.Add(std::make_unique<TFontNode>(FakeFont(2), "B"));
    list.Add(std::make_unique<TFontNode>(FakeFont(3), "\xe4"));
    list.Add(std::make_unique<TFontNode>(FakeFont(4), "b"));

    EXPECT_EQ(list.FirstFont(), FakeFont(1));
    struct Case {
        const char* id;
        TBX4Font* font;
    };
    // Of B and b the one added first wins. Case is ignored for ASCII letters only: \xc4 and \xe4
    // are a pair in Latin-1 and still do not match.
    const std::array cases{
        Case{"r", FakeFont(1)},    Case{"R", FakeFont(1)}, Case{"b", FakeFont(2)},
        Case{"\xe4", FakeFont(3)}, Case{"\xc4", nullptr},  Case{"x", nullptr},
        Case{"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(list.FindFont(c.id), c.font);
    }
    // The node holds its identifier in upper case, though it was given in lower case.
    EXPECT_EQ(list.Find("r")->ID, "R");
}

TEST(FontList, AForeignNodeIsAnInvalidCast) {
    TFontList fonts;
    fonts.Add(std::make_unique<TIDNode>("a"));
    fonts.Add(std::make_unique<TFontNode>(FakeFont(1), "b"));
    // FirstFont and FindFont both land on the plain identifier node here, which is no font node.
    EXPECT_THROW(fonts.FirstFont(), platform::EInvalidCast);
    EXPECT_THROW(fonts.FindFont("a"), platform::EInvalidCast);
    // Find converts every node it passes to an identifier node.
    TIDList ids;
    ids.Add(std::make_unique<TOxuNode>());
    ids.Add(std::make_unique<TIDNode>("a"));
    EXPECT_THROW(ids.Find("a"), platform::EInvalidCast);
}

TEST(GlyphTables, KeepTheGivenCellsAndLayEachRowOutWithoutOverlap) {
    // The cells of "a", "b", "A", "0" and the space, as (X, Width), for every size.
    using TCells = std::array<std::pair<int, int>, 5>;
    const std::array<TCells, FontSizeCount> given{{
        {{{0, 11}, {18, 12}, {1, 13}, {0, 13}, {533, 5}}},
        {{{0, 9}, {18, 10}, {0, 14}, {1, 10}, {559, 5}}},
        {{{1, 7}, {14, 9}, {0, 11}, {1, 8}, {395, 5}}},
        {{{1, 4}, {10, 6}, {1, 7}, {1, 5}, {311, 1}}},
        {{{1, 5}, {11, 6}, {1, 7}, {1, 6}, {316, 1}}},
        {{{1, 2}, {6, 3}, {1, 3}, {1, 2}, {192, 0}}},
        {{{1, 4}, {9, 4}, {1, 5}, {1, 4}, {261, 1}}},
    }};
    for (int size = 0; size < FontSizeCount; ++size) {
        SCOPED_TRACE(size);
        const TGlyphTable& table = GlyphTables[size];
        const std::array<int, 5> indices{0, 1, 26, 52, 84};
        for (size_t k = 0; k < indices.size(); ++k) {
            const TGlyphEntry& g = table[indices[k]];
            EXPECT_EQ(std::make_pair(int(g.X), int(g.Width)), given[size][k]) << indices[k];
        }
        for (int index = 1; index < GlyphCount; ++index) {
            // X starts again with a new row, so only neighbours within one row are compared: at
            // size 1, a ends at 0 + 9 + 2 = 11, before b at 18.
            if (GlyphRow(index) == GlyphRow(index - 1)) {
                const TGlyphEntry& prev = table[index - 1];
                EXPECT_LE(prev.X + prev.Width + 2, table[index].X) << index;
            }
        }
    }
    // A few more cells of size 1, the game's font.
    EXPECT_EQ(GlyphTables[1][GlyphIndex('m')].X, 185);
    // The characters looked up here must have a glyph: GlyphIndex gives -1 for others, which is no
    // place in the table.
    EXPECT_EQ(GlyphTables[1][GlyphIndex('W')].Width, 22);
    EXPECT_EQ(GlyphTables[1][GlyphIndex('~')].X, 358);
    EXPECT_EQ(GlyphTables[1][GlyphIndex('/')].X, 542);
}

TEST(GlyphTables, GlyphSetAndRows) {
    struct Case {
        char ch;
        int index;
    };
    const std::array cases{
        Case{'a', 0},     Case{'z', 25},    Case{'A', 26},  Case{'Z', 51}, Case{'0', 52},
        Case{'9', 61},    Case{',', 62},    Case{'"', 67},  Case{'-', 70}, Case{'@', 76},
        Case{'/', 83},    Case{' ', 84},    Case{'\\', -1}, Case{'`', -1}, Case{'[', -1},
        Case{'}', -1},    Case{'_', -1},    Case{'|', -1},  Case{'<', -1}, Case{'\0', -1},
        Case{'\x01', -1}, Case{'\xC9', -1},
    };
    for (const Case& c : cases) {
        // The cast prints the character code as 0 to 255; \xC9 would come out negative where char
        // is signed.
        EXPECT_EQ(GlyphIndex(c.ch), c.index) << int(static_cast<unsigned char>(c.ch));
    }
    // Lower-case letters fill row 0 and upper-case letters row 1, from 26 to 51; the digits open
    // row 2 at 52.
    EXPECT_EQ(GlyphRow(25), 0);
    EXPECT_EQ(GlyphRow(26), 1);
    EXPECT_EQ(GlyphRow(51), 1);
    EXPECT_EQ(GlyphRow(52), 2);
}
