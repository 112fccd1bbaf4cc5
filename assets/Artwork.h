// The pictures of the game's library file, each drawn in code: the board images (pieces, valves,
// caret, title), the font sheet of the bitmap font with its mark image and the faces of the six
// image buttons.
#pragma once

#include "assets/Palette.h"
#include "imagelib/BX4Writer.h"

#include <QPainter>
#include <QPointF>
#include <QString>
#include <vector>

// The font families the artwork is drawn in, loaded from their files.
struct TArtFonts {
    QString SansBold;  // DejaVu Sans Bold: the bitmap font's glyphs and the button labels
    QString SerifBold; // DejaVu Serif Bold: the title
};

// Loads the DejaVu files; raises std::runtime_error naming the file and its package when one is
// missing or unreadable.
TArtFonts LoadArtFonts();

// Piece cells of "pieces": 35 by 35, row 0 player 1, row 1 player 2, twelve frames 30 degrees
// apart clockwise from north, the home marker at column 16 of row 0.
inline constexpr int PieceCell = 35;
inline constexpr int PieceFrames = 12;
inline constexpr int HomeMarkerColumn = 16;

// A ring of gold with a dark edge and eight studs, 14 pixels round centre: the nest a piece starts
// from and heads for, on the pieces sheet and on the application icon.
void PaintHomeMarker(QPainter& painter, QPointF centre);

TBX4WriterImage DrawPieces(const TAssetPalette& palette);
TBX4WriterImage DrawValves(const TAssetPalette& palette);
TBX4WriterImage DrawCaret(const TAssetPalette& palette);
TBX4WriterImage DrawTitle(const TAssetPalette& palette, const TArtFonts& fonts);
TBX4WriterImage DrawFontSheet(const TAssetPalette& palette, const TArtFonts& fonts);
// The accents of the font's marked letters, one cell each, brown on transparent.
TBX4WriterImage DrawFontMarks(const TAssetPalette& palette, const TArtFonts& fonts);
std::vector<TBX4WriterImage> DrawButtonFaces(const TAssetPalette& palette, const TArtFonts& fonts);

// Every picture the game asks for, in the order they are stored.
std::vector<TBX4WriterImage> DrawAllArtwork(const TAssetPalette& palette, const TArtFonts& fonts);
