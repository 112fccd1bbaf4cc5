// The board's pictures: the pieces sheet with the home marker, the valves in their four opening
// states and colours, and the pulsing caret that marks an offered square.
#include "assets/Artwork.h"
#include "assets/Beetle.h"
#include "assets/Raster.h"

#include <QLinearGradient>

#include <cmath>
#include <numbers>

namespace {

// A ring of gold with a dark edge and eight studs: the nest a piece starts from and heads for.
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
// A closed valve is a bar of its colour across the whole divider; opening, its two halves slide
// apart towards the ends until only short stubs are left and the way between the lanes is free.
TBX4WriterImage DrawValves(const TAssetPalette& palette) {
    constexpr int cellWidth = 11;
    constexpr int cellHeight = 40;
    QImage canvas = MakeCanvas(cellWidth * 4, cellHeight * 4);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    // Length of each half for states 0 (closed) to 3 (open).
    constexpr double halfLength[4] = {20.0, 14.5, 10.0, 6.0};
    for (int colour = 0; colour < 4; ++colour) {
        const QColor base = SquareColour(colour);
        for (int state = 0; state < 4; ++state) {
            const double left = state * cellWidth + 1.0;
            const double top = colour * cellHeight;
            // A rounded bar lit from the left, like a polished bolt.
            QLinearGradient shade(left, 0, left + 9.0, 0);
            shade.setColorAt(0.0, base.lighter(150));
            shade.setColorAt(0.35, base);
            shade.setColorAt(1.0, base.darker(190));
            painter.setBrush(shade);
            painter.setPen(QPen(QColor(0, 0, 0), 1.0));
            const double len = halfLength[state];
            if (state == 0) {
                painter.drawRoundedRect(QRectF(left + 0.5, top + 0.5, 8.0, 39.0), 3.0, 3.0);
                // The joint where the two halves meet.
                painter.drawLine(QPointF(left + 1.0, top + 20.0), QPointF(left + 8.0, top + 20.0));
            } else {
                // Edges on pixel centres, so that the outline never spills a stray pixel.
                painter.drawRoundedRect(QRectF(left + 0.5, top + 0.5, 8.0, len - 1.0), 3.0, 3.0);
                painter.drawRoundedRect(
                    QRectF(left + 0.5, top + cellHeight - len + 0.5, 8.0, len - 1.0), 3.0, 3.0);
            }
        }
    }
    painter.end();
    return ToLibraryImage(canvas, palette, "valves", true);
}

// Five 20-by-20 frames of a glowing ring that grows and brightens; the game plays them forwards
// and back as a pulse.
TBX4WriterImage DrawCaret(const TAssetPalette& palette) {
    constexpr int cell = 20;
    QImage canvas = MakeCanvas(cell, cell * 5);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    const QColor glow = ArtColours::CaretGlow;
    for (int frame = 0; frame < 5; ++frame) {
        const QPointF centre(cell / 2.0, cell * frame + cell / 2.0);
        const double radius = 3.6 + 1.15 * frame;
        const double t = frame / 4.0;
        const QColor ring =
            QColor::fromRgbF(glow.redF() * (0.55 + 0.45 * t) + (1 - glow.redF()) * 0.35 * t,
                             glow.greenF() * (0.55 + 0.45 * t) + (1 - glow.greenF()) * 0.35 * t,
                             glow.blueF() * (0.55 + 0.45 * t) + (1 - glow.blueF()) * 0.35 * t);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0), 4.6));
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(ring, 2.4));
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring.lighter(100 + 10 * frame));
        painter.drawEllipse(centre, 1.8, 1.8);
    }
    painter.end();
    return ToLibraryImage(canvas, palette, "caret", true);
}
