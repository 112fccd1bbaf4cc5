// A small library file of font sheets for the text tests, the benchmark and the fuzz target: each
// glyph cell is painted solid in a colour of its own (spacing columns and row gaps transparent), so
// a rendered line can be read back glyph by glyph, cell by cell.
#pragma once

#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"

#include <memory>
#include <string>
#include <vector>

class TBX4ImageData;
class TTextBlock;

inline constexpr uint8_t SheetTransparent = 0;
inline constexpr uint8_t TextBackground = 127;

// The sheet of a font of the given size index: every glyph of the size's table painted in colour
// firstColour + glyph index, everything else transparent.
TBX4WriterImage GlyphSheet(const std::string& name, int size, uint8_t firstColour);

// A mark image for the size-1 font: each cell solid in colour MarkColour(cell) over its whole
// width in the rows above the glyph and the rows below it, transparent over the glyph itself.
inline constexpr uint8_t MarkColour(int cell) {
    return static_cast<uint8_t>(216 + cell % 36);
}
TBX4WriterImage MarkSheet(const std::string& name);

// Writes the images to a fresh temporary library file and opens it; removes the file at the end.
class TFontFixture {
public:
    explicit TFontFixture(const std::vector<TBX4WriterImage>& images);
    ~TFontFixture();
    TFontFixture(const TFontFixture&) = delete;
    TFontFixture& operator=(const TFontFixture&) = delete;

    std::string Path;
    std::unique_ptr<TBX4Library> Library;
};

// The block settings the window draws with, on a solid TextBackground. The status line: centred,
// no leading, no margins. The score panel's name column: right-aligned, leading 3, a right margin
// of 65, the background inside the margins only (the score column then moves the margins to
// 165, 0, 0, 0).
void StatusLineSettings(TTextBlock& block);
void ScorePanelSettings(TTextBlock& block);

// A glyph cell found in a rendered picture.
struct TFoundGlyph {
    int X;
    char Ch;   // '?' for pixels of a sheet colour that do not form a whole, clean cell
    int Sheet; // which sheet's colours: the index into the firstColours given
    friend bool operator==(const TFoundGlyph&, const TFoundGlyph&) = default;
};

// The glyph cells whose top line is row y, left to right. A cell counts when its Width columns are
// its colour over the whole glyph height of its size and its two spacing columns are background.
std::vector<TFoundGlyph> GlyphsOnRow(TBX4ImageData& view, int y,
                                     const std::vector<std::pair<int, uint8_t>>& sheets);
// Only the characters of GlyphsOnRow.
std::string TextOnRow(TBX4ImageData& view, int y,
                      const std::vector<std::pair<int, uint8_t>>& sheets);
