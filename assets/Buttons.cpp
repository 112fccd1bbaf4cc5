// The faces of the six image buttons: raised, pressed and greyed, each with a label or an icon.
// Every face is opaque and includes the screen background in its rounded corners, since buttons
// paint their whole rectangle.
#include "assets/Artwork.h"
#include "assets/Beetle.h"
#include "assets/Raster.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <functional>

namespace {

enum class TFace { Up, Down, Disabled };

constexpr const char* FaceSuffix[] = {"_up", "_dn", "_dis"};

const QColor LabelInk(56, 34, 18);

using TContent = std::function<void(QPainter&, QRectF)>;

// The button body: a rounded, lit slab when up, a sunken one when pressed, flat and pale when
// greyed.
void PaintBody(QPainter& painter, QRectF r, TFace face) {
    const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, r.top(), 0, r.bottom());
    QColor edge;
    switch (face) {
    case TFace::Up:
        fill.setColorAt(0.0, QColor(244, 244, 244));
        fill.setColorAt(1.0, QColor(176, 176, 176));
        edge = QColor(66, 66, 66);
        break;
    case TFace::Down:
        fill.setColorAt(0.0, QColor(148, 148, 148));
        fill.setColorAt(1.0, QColor(196, 196, 196));
        edge = QColor(36, 36, 36);
        break;
    case TFace::Disabled:
        fill.setColorAt(0.0, QColor(214, 214, 214));
        fill.setColorAt(1.0, QColor(198, 198, 198));
        edge = QColor(148, 148, 148);
        break;
    }
    painter.setPen(QPen(edge, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, 5.0, 5.0);
    // A highlight along the lit edge: the top when raised, the bottom when pressed.
    if (face != TFace::Disabled) {
        QPainterPath lit;
        const QRectF inner = body.adjusted(1.5, 1.5, -1.5, -1.5);
        if (face == TFace::Up) {
            lit.moveTo(inner.left(), inner.bottom() - 4.0);
            lit.lineTo(inner.left(), inner.top() + 3.0);
            lit.quadTo(inner.left(), inner.top(), inner.left() + 3.0, inner.top());
            lit.lineTo(inner.right() - 3.0, inner.top());
            painter.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        } else {
            lit.moveTo(inner.left() + 3.0, inner.top() + 1.0);
            lit.lineTo(inner.right() - 3.0, inner.top() + 1.0);
            painter.setPen(QPen(QColor(60, 56, 50, 150), 1.6));
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(lit);
    }
}

// One face: the body, then the content drawn on a layer of its own so that the greyed face can
// show it embossed in grey, and the pressed face one pixel down and right.
QImage PaintFace(int width, int height, TFace face, const TContent& content) {
    QImage canvas = MakeCanvas(width, height, ArtColours::Background);
    QPainter painter(&canvas);
    PrepareSmooth(painter);
    const QRectF r(0, 0, width, height);
    PaintBody(painter, r, face);

    QImage layer = MakeCanvas(width, height);
    {
        QPainter lp(&layer);
        PrepareSmooth(lp);
        content(lp, r.adjusted(3, 3, -3, -3));
    }
    if (face == TFace::Disabled) {
        auto tinted = [&layer](const QColor& c) {
            QImage t = layer;
            QPainter tp(&t);
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(t.rect(), c);
            return t;
        };
        painter.drawImage(QPointF(1, 1), tinted(QColor(250, 250, 250)));
        painter.drawImage(QPointF(0, 0), tinted(QColor(148, 148, 148)));
    } else {
        painter.drawImage(face == TFace::Down ? QPointF(1, 1) : QPointF(0, 0), layer);
    }
    painter.end();
    return canvas;
}

void DrawLabel(QPainter& painter, QRectF r, const QString& family, int pixelSize,
               const QString& text, Qt::Alignment align = Qt::AlignCenter) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(LabelInk);
    painter.drawText(r, static_cast<int>(align), text);
}

// A loudspeaker; with sound waves when sound is on, crossed out when it is off.
void DrawSpeaker(QPainter& painter, QRectF r, bool on) {
    const QPointF c = r.center();
    QPainterPath speaker;
    speaker.moveTo(c + QPointF(-10.5, -3.5));
    speaker.lineTo(c + QPointF(-6.5, -3.5));
    speaker.lineTo(c + QPointF(-1.0, -9.0));
    speaker.lineTo(c + QPointF(-1.0, 9.0));
    speaker.lineTo(c + QPointF(-6.5, 3.5));
    speaker.lineTo(c + QPointF(-10.5, 3.5));
    speaker.closeSubpath();
    painter.setPen(QPen(LabelInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(LabelInk);
    painter.drawPath(speaker);
    painter.setBrush(Qt::NoBrush);
    if (on) {
        painter.setPen(QPen(LabelInk, 1.8, Qt::SolidLine, Qt::RoundCap));
        for (double radius : {4.5, 8.0}) {
            painter.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius),
                            -50 * 16, 100 * 16);
        }
    } else {
        painter.setPen(QPen(QColor(150, 30, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(2.5, -4.0), c + QPointF(10.0, 4.0));
        painter.drawLine(c + QPointF(2.5, 4.0), c + QPointF(10.0, -4.0));
    }
}

// A corner of the board: a frame around squares in the four valve colours.
void DrawMiniBoard(QPainter& painter, QRectF r) {
    const double cell = 8.0;
    const QPointF origin(r.center().x() - 2 * cell, r.top() + 3.0);
    constexpr int colours[2][4] = {{0, 2, 1, 3}, {1, 3, 0, 2}};
    painter.setPen(QPen(QColor(0, 0, 0), 1.0));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            painter.setBrush(SquareColour(colours[row][col]));
            painter.drawRect(QRectF(origin.x() + col * cell, origin.y() + row * cell, cell, cell));
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ArtColours::FrameWood, 2.0));
    painter.drawRect(QRectF(origin.x() - 1.5, origin.y() - 1.5, 4 * cell + 3, 2 * cell + 3));
}

struct TButtonDesign {
    const char* Name;
    int Width;
    int Height;
    TContent Up;
    TContent Down; // empty: the same content as Up
};

} // namespace

std::vector<TBX4WriterImage> DrawButtonFaces(const TAssetPalette& palette, const TArtFonts& fonts) {
    const QString sans = fonts.SansBold;
    auto label = [sans](const QString& text) {
        return [sans, text](QPainter& p, QRectF r) { DrawLabel(p, r, sans, 14, text); };
    };
    // The two left buttons hold an icon over their label, the three small ones a label, the sound
    // switch an icon whose pressed face shows that sound is on.
    const std::vector<TButtonDesign> designs = {
        {"name",
         88,
         60,
         [sans](QPainter& p, QRectF r) {
             PaintBeetle(p, QPointF(r.center().x() - 15.0, r.top() + 16.0), 90.0, 0.72, 1);
             PaintBeetle(p, QPointF(r.center().x() + 15.0, r.top() + 16.0), 270.0, 0.72, 2);
             DrawLabel(p, r, sans, 13, QStringLiteral("Players"),
                       Qt::AlignHCenter | Qt::AlignBottom);
         },
         {}},
        {"game",
         88,
         60,
         [sans](QPainter& p, QRectF r) {
             DrawMiniBoard(p, r);
             DrawLabel(p, r, sans, 13, QStringLiteral("New game"),
                       Qt::AlignHCenter | Qt::AlignBottom);
         },
         {}},
        {"help", 58, 32, label(QStringLiteral("Rules")), {}},
        {"abt", 58, 32, label(QStringLiteral("About")), {}},
        {"res", 58, 32, label(QStringLiteral("Reset")), {}},
        {"snd", 32, 32, [](QPainter& p, QRectF r) { DrawSpeaker(p, r, false); },
         [](QPainter& p, QRectF r) { DrawSpeaker(p, r, true); }},
    };
    std::vector<TBX4WriterImage> faces;
    for (const TButtonDesign& d : designs) {
        for (TFace face : {TFace::Up, TFace::Down, TFace::Disabled}) {
            const TContent& content = face == TFace::Down && d.Down ? d.Down : d.Up;
            const QImage canvas = PaintFace(d.Width, d.Height, face, content);
            faces.push_back(ToLibraryImage(
                canvas, palette, std::string(d.Name) + FaceSuffix[static_cast<int>(face)], false));
        }
    }
    return faces;
}
