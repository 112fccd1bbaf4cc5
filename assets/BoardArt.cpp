// The board's pictures: the pieces sheet with the home marker, the valves in their four opening
// states and colours, and the pulsing caret that marks an offered square.
#include "assets/Artwork.h"
#include "assets/Beetle.h"
#include "assets/Raster.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>
#include <numbers>

void PaintHomeMarker(QPainter& painter, QPointF centre) {
    const QColor gold = ArtColours::FrameGold;
    const QColor dark(70, 48, 24);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dark, 4.2));
    painter.drawEllipse(centre, 14.0, 14.0);
    painter.setPen(QPen(gold, 2.2));
    painter.drawEllipse(centre, 14.0, 14.0);
    painter.setPen(QPen(dark, 1.0));
    painter.setBrush(gold.lighter(115));
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4.0;
        painter.drawEllipse(centre + QPointF(std::sin(a), -std::cos(a)) * 14.0, 2.3, 2.3);
    }
    painter.restore();
}

namespace {

// The rectangle whose outline runs through the centres of the pixels at columns c0..c1 and rows
// r0..r1 of a cell, so that a one-pixel pen draws it without a stray blended pixel.
QRectF PixelBox(int c0, int r0, int c1, int r1) {
    return QRectF(c0 + 0.5, r0 + 0.5, c1 - c0, r1 - r0);
}

// How far a valve is open, for states 1 (just parted) to 3 (open), as its top half: the last row
// of the divider's stub that hangs from the end of the cell (-1: none left), whether a crossbar has
// formed below it, and how far the crossbar's ends reach down towards the gap as legs.
struct TOpening {
    int StubEnd;
    bool Crossbar;
    int Legs;
};

// The top half of an opening valve in cell coordinates; the bottom half is its mirror image.
// Opening, the halves draw back into brackets that frame the gap like the posts of a doorway.
QPainterPath ValveHalf(const TOpening& o) {
    constexpr int barHeight = 7;
    QPainterPath half;
    half.setFillRule(Qt::WindingFill);
    if (o.StubEnd >= 0) {
        half.addRect(PixelBox(1, -1, 9, o.StubEnd));
    }
    if (o.Crossbar) {
        const int top = o.StubEnd;
        half.addRect(PixelBox(0, top, 10, top + barHeight));
        if (o.Legs > 0) {
            half.addRect(PixelBox(0, top + barHeight, 3, top + barHeight + o.Legs));
            half.addRect(PixelBox(7, top + barHeight, 10, top + barHeight + o.Legs));
        }
    }
    return half.simplified();
}

} // namespace

TBX4WriterImage DrawPieces(const TAssetPalette& palette) {
    QImage canvas = MakeCanvas(PieceCell * (HomeMarkerColumn + 1), PieceCell * 2);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    const double half = PieceCell / 2.0;
    for (int player = 1; player <= 2; ++player) {
        for (int frame = 0; frame < PieceFrames; ++frame) {
            const QPointF centre(PieceCell * frame + half, PieceCell * (player - 1) + half);
            PaintBeetle(painter, centre, 30.0 * frame, 1.0, player);
        }
    }
    PaintHomeMarker(painter, QPointF(PieceCell * HomeMarkerColumn + half, half));
    painter.end();
    return ToLibraryImage(canvas, palette, "pieces", true);
}

// Valve cells: 11 wide and 40 high, drawn centred on the outline between two squares (column 5).
// A closed valve is a bar of its colour across the whole divider. Opening, it parts in the middle;
// open, the gap is framed above and below by bold brackets of the valve's colour with a dark edge,
// so that an open valve reads at a glance, beside a square of its own colour too, and never looks
// like a plain lane crossing.
TBX4WriterImage DrawValves(const TAssetPalette& palette) {
    constexpr int cellWidth = 11;
    constexpr int cellHeight = 40;
    QImage canvas = MakeCanvas(cellWidth * 4, cellHeight * 4);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    painter.setPen(QPen(QColor(0, 0, 0), 1.0));
    constexpr TOpening opening[3] = {{17, false, 0}, {4, true, 2}, {-1, true, 5}};
    for (int colour = 0; colour < 4; ++colour) {
        const QColor base = SquareColour(colour);
        for (int state = 0; state < 4; ++state) {
            const double left = state * cellWidth;
            const double top = colour * cellHeight;
            painter.save();
            painter.translate(left, top);
            if (state == 0) {
                // A rounded bar lit from the left, like a polished bolt.
                QLinearGradient shade(1.0, 0, 10.0, 0);
                shade.setColorAt(0.0, base.lighter(150));
                shade.setColorAt(0.35, base);
                shade.setColorAt(1.0, base.darker(190));
                painter.setBrush(shade);
                painter.drawRoundedRect(PixelBox(1, 0, 9, cellHeight - 1), 3.0, 3.0);
                // The joint where the two halves meet.
                painter.drawLine(QPointF(2.0, 20.0), QPointF(9.0, 20.0));
            } else {
                const QPainterPath half = ValveHalf(opening[state - 1]);
                painter.setBrush(base);
                painter.drawPath(half);
                painter.translate(0, cellHeight);
                painter.scale(1.0, -1.0);
                painter.drawPath(half);
            }
            painter.restore();
        }
    }
    painter.end();
    return ToLibraryImage(canvas, palette, "valves", true);
}

// Five 20-by-20 frames of a glowing ring that grows and brightens; the game plays them forwards
// and back as a pulse. The ring is a band of green glow between two black edges: the glow stands
// out on the dark squares, the black on the light ones, in every frame. It is the only round,
// green, solid mark on the board, so other marks can be told from it by shape or colour.
TBX4WriterImage DrawCaret(const TAssetPalette& palette) {
    constexpr int cell = 20;
    constexpr double glowWidth = 2.2;
    constexpr double edgeWidth = 1.5;
    QImage canvas = MakeCanvas(cell, cell * 5);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    painter.setBrush(Qt::NoBrush);
    const QColor glow = ArtColours::CaretGlow;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // From a deep glow to a pale one; even the deepest is light enough to stand out on purple.
    auto shade = [](const QColor& from, const QColor& to, double t) {
        return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                                from.greenF() + (to.greenF() - from.greenF()) * t,
                                from.blueF() + (to.blueF() - from.blueF()) * t);
    };
    const QColor colours[5] = {shade(glow, black, 0.3), shade(glow, black, 0.15), glow,
                               shade(glow, white, 0.3), shade(glow, white, 0.6)};
    for (int frame = 0; frame < 5; ++frame) {
        const QPointF centre(cell / 2.0, cell * frame + cell / 2.0);
        // The outer edge of the largest frame stays inside its cell.
        const double radius = 4.6 + 0.6 * frame;
        painter.setPen(QPen(black, glowWidth + 2.0 * edgeWidth));
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(colours[frame], glowWidth));
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();
    return ToLibraryImage(canvas, palette, "caret", true);
}
