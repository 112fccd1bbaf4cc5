// The sheet of the game's bitmap font "0116brn": every glyph of the size-1 table drawn from DejaVu
// Sans Bold into exactly its cell, stretched to fill the cell's width, on one baseline, brown.
#include "assets/Artwork.h"
#include "assets/Raster.h"
#include "text/FontTables.h"

#include <QPainterPath>
#include <algorithm>
#include <stdexcept>

namespace {

constexpr int SheetSize = 1;
// Pixel size and baseline (from the top of a glyph row) that keep the tallest glyphs and the
// descenders inside the 20-pixel row; the baseline on a whole pixel keeps the letters' feet crisp.
constexpr int GlyphPixelSize = 20;
constexpr double Baseline = 15.0;

bool ColumnHasInk(const QImage& cell, int x) {
    for (int y = 0; y < cell.height(); ++y) {
        if (qAlpha(cell.pixel(x, y)) >= 128) {
            return true;
        }
    }
    return false;
}

// One glyph in a canvas of exactly its width. Its outline is stretched to the width, a little
// wider by steps until both edge columns carry ink of at least half coverage; whatever the
// stretch, nothing can fall outside the cell and so into the spacing columns.
QImage RenderGlyph(const QFont& font, char ch, int width, int height) {
    QPainterPath path;
    path.addText(0, 0, font, QString(QChar(ch)));
    const QRectF ink = path.boundingRect();
    for (double spill = 0.0; spill <= 1.5; spill += 0.1) {
        QImage cell = MakeCanvas(width, height);
        QPainter painter(&cell);
        PrepareSmooth(painter);
        painter.translate(-spill, Baseline);
        painter.scale((width + 2.0 * spill) / ink.width(), 1.0);
        painter.translate(-ink.left(), 0.0);
        painter.fillPath(path, ArtColours::FontBrown);
        painter.end();
        if (ColumnHasInk(cell, 0) && ColumnHasInk(cell, width - 1)) {
            return cell;
        }
    }
    throw std::logic_error(std::string("glyph '") + ch + "' does not fill its cell");
}

} // namespace

TBX4WriterImage DrawFontSheet(const TAssetPalette& palette, const TArtFonts& fonts) {
    const TGlyphTable& glyphs = GlyphTables[SheetSize];
    const TFontMetrics metrics = FontMetrics[SheetSize];
    int width = 0;
    for (const TGlyphEntry& g : glyphs) {
        width = std::max(width, g.X + g.Width + 2);
    }
    QImage sheet = MakeCanvas(width, 2 * metrics.RowPitch + metrics.GlyphHeight);

    QFont font(fonts.SansBold);
    font.setPixelSize(GlyphPixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);

    QPainter painter(&sheet);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int index = 0; index < GlyphCount; ++index) {
        const char ch = GlyphSet[static_cast<size_t>(index)];
        // The space is a glyph without ink: its cell only moves the pen.
        if (ch == ' ') {
            continue;
        }
        const TGlyphEntry& g = glyphs[static_cast<size_t>(index)];
        const QImage cell = RenderGlyph(font, ch, g.Width, metrics.GlyphHeight);
        painter.drawImage(g.X, GlyphRow(index) * metrics.RowPitch, cell);
    }
    painter.end();
    // The game draws this font only on the screen background (the status line and the score
    // panel), so the glyphs' soft edges are blended with that colour rather than cut hard.
    return ToLibraryImage(sheet, palette, "0116brn", true, ArtColours::Background);
}
