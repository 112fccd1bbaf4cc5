// The accents of the bitmap font: the marks a folded name carries after its base letters, the
// table of the accented letters of Latin-1 and Latin Extended-A, and the cells of the font's mark
// image that hold each letter's mark, drawn over or under its base glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The marks, in the order of their characters in folded text.
enum TGlyphMark : uint8_t {
    MarkAcute,
    MarkGrave,
    MarkCircumflex,
    MarkDiaeresis,
    MarkTilde,
    MarkRing,
    MarkCedilla,
    MarkCaron,
    MarkStroke,
    MarkDotAbove,
    MarkOgonek,
    MarkDoubleAcute,
    MarkBreve,
    MarkMacron,
    GlyphMarkCount
};

// Folded text writes a mark as one character just after its base letter: FirstMarkChar + mark.
// These characters have no glyph and take no width.
inline constexpr unsigned char FirstMarkChar = 0x80;
constexpr bool IsMarkChar(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= FirstMarkChar && code < FirstMarkChar + GlyphMarkCount;
}
constexpr char MarkChar(TGlyphMark mark) {
    return static_cast<char>(FirstMarkChar + mark);
}

// An accented letter: its code, its base letter and its mark.
struct TMarkedLetter {
    char32_t Letter;
    char Base;
    uint8_t Mark;
};

// The accented letters in the order of (base, mark); a letter's position is its cell. Made at
// build time with the fold table.
extern const TMarkedLetter MarkedLetters[];
extern const size_t MarkedLetterCount;

// The cell of base with mark, or -1 when no letter of the table is written so.
int MarkedLetterCell(char base, uint8_t mark);

// Whether the cell holds the whole letter rather than a mark to add: i and j lose their dot under
// a mark above them, which a mark drawn over the dotted glyph could not take away.
constexpr bool MarkReplacesBase(char base, uint8_t mark) {
    return (base == 'i' || base == 'j') && mark != MarkCedilla && mark != MarkOgonek;
}

// The mark image: one row of cells, one per marked letter. A cell's left edge lies on the base
// glyph's, and its top MarkCellTop rows above the glyph's, so that a capital's accent reaches
// into the leading above the line; only the glyph's own advance of each cell is drawn.
inline constexpr int MarkCellWidth = 24;
inline constexpr int MarkCellHeight = 30;
inline constexpr int MarkCellTop = 5;

// The mark image of a font: the font's name with its last three characters "mrk"
// ("0116brn": "0116mrk").
std::string MarkImageName(std::string_view fontName);
