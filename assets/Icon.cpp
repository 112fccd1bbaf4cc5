#include "assets/Icon.h"

#include "assets/Artwork.h"
#include "assets/Beetle.h"
#include "assets/Palette.h"
#include "assets/Raster.h"

#include <QLinearGradient>

namespace {

// The icon is drawn on a 40-unit square and scaled, so every size shows the same picture.
constexpr double DesignSize = 40.0;

} // namespace

QImage DrawIcon(int size) {
    QImage canvas = MakeCanvas(size, size);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    painter.scale(size / DesignSize, size / DesignSize);

    // The home square: its green, lit from the top, in the board's wooden and gold frame.
    QLinearGradient fill(0, 1, 0, 39);
    fill.setColorAt(0.0, ArtColours::Home1.lighter(118));
    fill.setColorAt(1.0, ArtColours::Home1.darker(118));
    painter.setBrush(fill);
    painter.setPen(QPen(ArtColours::FrameWood, 2.0));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 37.0, 37.0), 7.0, 7.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ArtColours::FrameGold, 1.0));
    painter.drawRoundedRect(QRectF(3.5, 3.5, 33.0, 33.0), 5.0, 5.0);

    // The nest with player 1's beetle in it, turned as if about to set off.
    const QPointF centre(DesignSize / 2, DesignSize / 2);
    PaintHomeMarker(painter, centre);
    PaintBeetle(painter, centre, 30.0, 1.0, 1);
    painter.end();
    return canvas;
}
