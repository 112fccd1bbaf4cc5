// The title "Pelta": gold serif letters with a dark brown edge and a soft shadow on the screen
// background, and a small beetle on its way across.
#include "assets/Artwork.h"
#include "assets/Beetle.h"
#include "assets/Raster.h"

#include <QLinearGradient>
#include <QPainterPath>

TBX4WriterImage DrawTitle(const TAssetPalette& palette, const TArtFonts& fonts) {
    QImage canvas = MakeCanvas(201, 74, ArtColours::Background);
    QPainter painter(&canvas);
    PrepareSmooth(painter);

    QFont font(fonts.SerifBold);
    font.setPixelSize(54);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Pelta"));
    const QRectF ink = text.boundingRect();
    // Left-aligned with room for the beetle on the right; the letters sit on a common baseline.
    text.translate(6.0 - ink.left(), 52.0);
    const QRectF placed = text.boundingRect();

    QColor shadow = ArtColours::FontBrown;
    shadow.setAlphaF(0.35);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawPath(text.translated(3.0, 3.0));

    painter.setPen(QPen(QColor(62, 36, 16), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(text);
    QLinearGradient gold(0, placed.top(), 0, placed.bottom());
    gold.setColorAt(0.0, ArtColours::TitleLight);
    gold.setColorAt(0.45, ArtColours::FrameGold);
    gold.setColorAt(1.0, ArtColours::TitleDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawPath(text);

    // An underline drawn out behind a beetle, as if it had walked along under the letters.
    const double lineY = 62.5;
    painter.setPen(QPen(QColor(62, 36, 16), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8.0, lineY), QPointF(166.0, lineY));
    PaintBeetle(painter, QPointF(183.0, lineY - 1.0), 90.0, 0.95, 1);
    painter.end();
    return ToLibraryImage(canvas, palette, "title", false);
}
