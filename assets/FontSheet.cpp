// The sheet of the game's bitmap font "0116brn": every glyph of the size-1 table drawn from DejaVu
// Sans Bold into exactly its cell, stretched to fill the cell's width, on one baseline, brown; and
// its mark image "0116mrk": the accent of each marked letter, cut from the accented letter drawn
// with its base glyph's stretch.
#include "assets/Artwork.h"
#include "assets/Raster.h"
#include "text/FontTables.h"
#include "text/GlyphMarks.h"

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

QPainterPath TextPath(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

QImage Render(const QPainterPath& path, const QTransform& place, int width, int height) {
    QImage cell = MakeCanvas(width, height);
    QPainter painter(&cell);
    PrepareSmooth(painter);
    painter.setTransform(place);
    painter.fillPath(path, ArtColours::FontBrown);
    painter.end();
    return cell;
}

// Where glyph ch's outline lies in a canvas of exactly its width: stretched to the width, a
// little wider by steps until both edge columns carry ink of at least half coverage; whatever the
// stretch, nothing can fall outside the cell and so into the spacing columns.
QTransform PlaceGlyph(const QFont& font, char ch, int width, int height) {
    const QPainterPath path = TextPath(font, QString(QChar(ch)));
    const QRectF ink = path.boundingRect();
    for (double spill = 0.0; spill <= 1.5; spill += 0.1) {
        QTransform place;
        place.translate(-spill, Baseline);
        place.scale((width + 2.0 * spill) / ink.width(), 1.0);
        place.translate(-ink.left(), 0.0);
        const QImage cell = Render(path, place, width, height);
        if (ColumnHasInk(cell, 0) && ColumnHasInk(cell, width - 1)) {
            return place;
        }
    }
    throw std::logic_error(std::string("glyph '") + ch + "' does not fill its cell");
}

QFont SheetFont(const TArtFonts& fonts) {
    QFont font(fonts.SansBold);
    font.setPixelSize(GlyphPixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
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

    const QFont font = SheetFont(fonts);

    QPainter painter(&sheet);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int index = 0; index < GlyphCount; ++index) {
        const char ch = GlyphSet[static_cast<size_t>(index)];
        // The space is a glyph without ink: its cell only moves the pen.
        if (ch == ' ') {
            continue;
        }
        const TGlyphEntry& g = glyphs[static_cast<size_t>(index)];
        const QImage cell = Render(TextPath(font, QString(QChar(ch))),
                                   PlaceGlyph(font, ch, g.Width, metrics.GlyphHeight), g.Width,
                                   metrics.GlyphHeight);
        painter.drawImage(g.X, GlyphRow(index) * metrics.RowPitch, cell);
    }
    painter.end();
    // The game draws this font only on the screen background (the status line and the score
    // panel), so the glyphs' soft edges are blended with that colour rather than cut hard.
    return ToLibraryImage(sheet, palette, "0116brn", true, ArtColours::Background);
}

TBX4WriterImage DrawFontMarks(const TAssetPalette& palette, const TArtFonts& fonts) {
    const TGlyphTable& glyphs = GlyphTables[SheetSize];
    const TFontMetrics metrics = FontMetrics[SheetSize];
    const QFont font = SheetFont(fonts);
    QImage sheet = MakeCanvas(static_cast<int>(MarkedLetterCount) * MarkCellWidth, MarkCellHeight);
    for (size_t cell = 0; cell < MarkedLetterCount; ++cell) {
        const TMarkedLetter& letter = MarkedLetters[cell];
        const int width = glyphs[static_cast<size_t>(GlyphIndex(letter.Base))].Width;
        // The accented letter in its base glyph's place and stretch, MarkCellTop rows down.
        QTransform place = PlaceGlyph(font, letter.Base, width, metrics.GlyphHeight);
        place *= QTransform::fromTranslate(0, MarkCellTop);
        const char32_t code = letter.Letter;
        const QImage whole = Render(TextPath(font, QString::fromUcs4(&code, 1)), place,
                                    MarkCellWidth, MarkCellHeight);
        const QImage base = Render(TextPath(font, QString(QChar(letter.Base))), place,
                                   MarkCellWidth, MarkCellHeight);
        // The mark: what the accented letter covers beyond its base, within the letter's advance
        // (the glyph and its two spacing columns); or the whole letter where it replaces its base.
        const bool replaces = MarkReplacesBase(letter.Base, letter.Mark);
        for (int y = 0; y < MarkCellHeight; ++y) {
            for (int x = 0; x < std::min(width + 2, MarkCellWidth); ++x) {
                const int inked = qAlpha(whole.pixel(x, y));
                const int alpha = replaces ? inked : std::max(0, inked - qAlpha(base.pixel(x, y)));
                if (alpha > 0) {
                    QColor brown = ArtColours::FontBrown;
                    brown.setAlpha(alpha);
                    sheet.setPixelColor(static_cast<int>(cell) * MarkCellWidth + x, y, brown);
                }
            }
        }
    }
    // Blended with the screen background like the font it belongs to.
    return ToLibraryImage(sheet, palette, MarkImageName("0116brn"), true, ArtColours::Background);
}
