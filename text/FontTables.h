// The fixed data of the bitmap fonts: the metrics of the seven font sizes, the 85-glyph set in
// glyph-index order and, per size, where each glyph's cell lies in its row of the font image.
// A font image holds three rows: lower-case letters, upper-case letters, digits and punctuation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int FontSizeCount = 7;
inline constexpr int GlyphCount = 85;

// Height of a glyph cell and the vertical distance between the three glyph rows of the image.
struct TFontMetrics {
    int16_t GlyphHeight;
    int16_t RowPitch;
};

// A glyph's cell: its left edge in its row and the glyph's width. The copied cell is Width + 2
// pixels wide; the two extra columns are the spacing to the next glyph.
struct TGlyphEntry {
    uint16_t X;
    uint8_t Width;
};
using TGlyphTable = std::array<TGlyphEntry, GlyphCount>;

inline constexpr std::array<TFontMetrics, FontSizeCount> FontMetrics{{
    {24, 30},
    {20, 25},
    {18, 20},
    {14, 17},
    {16, 17},
    {9, 9},
    {13, 15},
}};

// The glyph tables of sizes 0 to 6, indexed by size and then by glyph index.
extern const std::array<TGlyphTable, FontSizeCount> GlyphTables;

// Every character that has a glyph, in glyph-index order: rows 0, 1 and 2 of the font image.
inline constexpr std::string_view GlyphSet = "abcdefghijklmnopqrstuvwxyz"
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789,.;:'\"!?-()+*~@#$%^&=/ ";
inline constexpr int FirstUpperGlyph = 26;
inline constexpr int FirstPunctGlyph = 52;

// The glyph index of ch, or -1 when ch has no glyph (a backslash, a bracket, any code above 127).
constexpr int GlyphIndex(char ch) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 'a' && code <= 'z') {
        return code - 'a';
    }
    if (code >= 'A' && code <= 'Z') {
        return code - 'A' + FirstUpperGlyph;
    }
    const size_t pos = GlyphSet.find(ch, FirstPunctGlyph);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// The row of the font image (0, 1 or 2) that holds glyph index.
constexpr int GlyphRow(int index) {
    return index < FirstUpperGlyph ? 0 : index < FirstPunctGlyph ? 1 : 2;
}
