// Font sheets painted from the glyph tables, written to a temporary library file and read back.
#include "tests/text/FontFixture.h"

#include "display/BX4ImageData.h"
#include "text/FontTables.h"
#include "text/GlyphMarks.h"
#include "text/TextMgr.h"

#include <filesystem>
#include <unistd.h>

namespace {

// The right edge of the rightmost cell with its 2 spacing columns; at size 1 the space alone, at
// 559 and 5 wide, needs 566.
int SheetWidth(int size) {
    int width = 0;
    for (const TGlyphEntry& g : GlyphTables[size]) {
        width = std::max(width, g.X + g.Width + 2);
    }
    return width;
}

} // namespace

TBX4WriterImage GlyphSheet(const std::string& name, int size, uint8_t firstColour) {
    const TFontMetrics metrics = FontMetrics[size];
    TBX4WriterImage image;
    image.Name = name;
    image.Width = static_cast<uint16_t>(SheetWidth(size));
    // Three rows of glyphs, of which the last needs no gap below it: 2 * 25 + 20 = 70 at size 1.
    image.Height = static_cast<uint16_t>(2 * metrics.RowPitch + metrics.GlyphHeight);
    image.Transparent = true;
    image.TransColour = SheetTransparent;
    image.Pixels.assign(size_t(image.Width) * image.Height, SheetTransparent);
    for (int index = 0; index < GlyphCount; ++index) {
        const TGlyphEntry& g = GlyphTables[size][index];
        const int top = GlyphRow(index) * metrics.RowPitch;
        for (int y = top; y < top + metrics.GlyphHeight; ++y) {
            for (int x = g.X; x < g.X + g.Width; ++x) {
                // The colour identifies the glyph, so firstColour + index must stay clear of
                // SheetTransparent, of TextBackground and of the range of another sheet used with
                // this one. Starting from 1, the space at index 84 gets 85, below 127.
                image.Pixels[size_t(y) * image.Width + x] =
                    static_cast<uint8_t>(firstColour + index);
            }
        }
    }
    return image;
}

TBX4WriterImage MarkSheet(const std::string& name) {
    const int glyphBottom = MarkCellTop + FontMetrics[1].GlyphHeight;
    TBX4WriterImage image;
    image.Name = name;
    image.Width = static_cast<uint16_t>(MarkedLetterCount * MarkCellWidth);
    image.Height = MarkCellHeight;
    image.Transparent = true;
    image.TransColour = SheetTransparent;
    image.Pixels.assign(size_t(image.Width) * image.Height, SheetTransparent);
    for (int y = 0; y < MarkCellHeight; ++y) {
        if (y >= MarkCellTop && y < glyphBottom) {
            continue;
        }
        for (int x = 0; x < image.Width; ++x) {
            // Neighbouring cells differ in colour, from 216 to 251, and the colours start again
            // after 36 cells.
            image.Pixels[size_t(y) * image.Width + x] = MarkColour(x / MarkCellWidth);
        }
    }
    return image;
}

TFontFixture::TFontFixture(const std::vector<TBX4WriterImage>& images) {
    static int counter = 0;
    // The process number keeps test programs run side by side apart, the counter the fixtures
    // within one process.
    Path = (std::filesystem::temp_directory_path() /
            ("pelta-text-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".bx4"))
               .string();
    TBX4ColourTable colours{};
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        colours[i] = TBX4Colour{v, v, v, 0};
    }
    WriteBX4Library(Path, colours, images);
    Library = std::make_unique<TBX4Library>();
    Library->Open(Path);
}

TFontFixture::~TFontFixture() {
    // The library goes before the file it was opened from. A test may already have freed it;
    // resetting an empty pointer does nothing.
    Library.reset();
    std::error_code ignored;
    // With an error code a failed removal does not throw; an exception leaving a destructor would
    // end the program.
    std::filesystem::remove(Path, ignored);
}

void StatusLineSettings(TTextBlock& block) {
    block.Alignment = AlignCentre;
    block.Leading = 0;
    block.Background->FillColour = TextBackground;
    block.Background->SetFillKind(FillSolid);
    block.SetMargins(0, 0, 0, 0);
}

void ScorePanelSettings(TTextBlock& block) {
    block.FillWholeRect = false;
    block.Alignment = AlignRight;
    block.Leading = 3;
    block.Background->FillColour = TextBackground;
    block.Background->SetFillKind(FillSolid);
    block.SetMargins(0, 0, 65, 0);
}

std::vector<TFoundGlyph> GlyphsOnRow(TBX4ImageData& view, int y,
                                     const std::vector<std::pair<int, uint8_t>>& sheets) {
    std::vector<TFoundGlyph> found;
    const auto pixel = [&](int px, int py) { return view.GetPixel(platform::Point(px, py)); };
    for (int x = 0; x < view.Width;) {
        const uint8_t colour = pixel(x, y);
        int sheet = -1;
        int index = -1;
        for (size_t s = 0; s < sheets.size(); ++s) {
            // The colour ranges of the sheets must not overlap, or the last one that matches wins.
            if (colour >= sheets[s].second && colour < sheets[s].second + GlyphCount) {
                sheet = static_cast<int>(s);
                index = colour - sheets[s].second;
            }
        }
        if (sheet < 0) {
            ++x;
            continue;
        }
        const int size = sheets[sheet].first;
        const int width = GlyphTables[size][index].Width;
        const int height = FontMetrics[size].GlyphHeight;
        // When the cell would stick out of the view, clean starts false and both loops are
        // skipped, so no pixel outside is read.
        bool clean = x + width + 2 <= view.Width && y + height <= view.Height;
        for (int cy = y; clean && cy < y + height; ++cy) {
            for (int cx = x; clean && cx < x + width + 2; ++cx) {
                clean = pixel(cx, cy) == (cx < x + width ? colour : TextBackground);
            }
        }
        found.push_back({x, clean ? GlyphSet[index] : '?', sheet});
        // x moves on either way: a clean cell has its colour in column x, so its width is at least
        // 1, and the other loop starts on that same colour. The spacing columns are then passed as
        // background: an A of width 14 at 0 leaves x at 14, and the next cell is found at 16.
        if (clean) {
            x += width;
        } else {
            while (x < view.Width && pixel(x, y) == colour) {
                ++x;
            }
        }
    }
    return found;
}

std::string TextOnRow(TBX4ImageData& view, int y,
                      const std::vector<std::pair<int, uint8_t>>& sheets) {
    std::string text;
    for (const TFoundGlyph& g : GlyphsOnRow(view, y, sheets)) {
        text += g.Ch;
    }
    return text;
}
