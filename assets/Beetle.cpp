// Geometry and colouring of the beetle. The parts are built in a local frame with the heading up,
// mapped to the screen by one transform, and filled with gradients fixed in screen space.
#include "assets/Beetle.h"

#include "assets/Palette.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace {

struct TBeetleColours {
    QColor ShellLight, ShellDark, Thorax, Head, Legs, LimbEdge, Outline, Joint, Seam, Shine;
};

TBeetleColours ColoursOf(int player) {
    if (player == 1) {
        const QColor ivory = ArtColours::Ivory;
        return {ivory,
                QColor(196, 186, 164),
                QColor(226, 216, 192),
                QColor(150, 92, 46),
                QColor(52, 40, 34),
                QColor(26, 20, 18),
                QColor(26, 20, 18),
                QColor(26, 20, 18),
                QColor(120, 104, 84),
                QColor(255, 255, 255)};
    }
    const QColor ebony = ArtColours::Ebony;
    return {QColor(112, 110, 124), ebony,
            QColor(30, 30, 36),    QColor(228, 222, 206),
            QColor(40, 38, 44),    QColor(214, 210, 198),
            QColor(226, 222, 212), QColor(16, 16, 20),
            QColor(100, 100, 114), QColor(176, 176, 192)};
}

QPainterPath Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// The six legs and the two antennae as open strokes.
QPainterPath Limbs() {
    QPainterPath path;
    for (double s : {-1.0, 1.0}) {
        path.moveTo(s * 4.5, -4.5);
        path.lineTo(s * 9.0, -7.5);
        path.lineTo(s * 9.8, -11.5);
        path.moveTo(s * 6.5, 1.0);
        path.lineTo(s * 10.2, 0.0);
        path.lineTo(s * 10.6, 3.8);
        path.moveTo(s * 5.5, 7.5);
        path.lineTo(s * 9.0, 10.0);
        path.lineTo(s * 8.6, 12.4);
        path.moveTo(s * 1.8, -12.5);
        path.quadTo(s * 2.6, -14.8, s * 4.6, -14.4);
    }
    return path;
}

} // namespace

void PaintBeetle(QPainter& painter, QPointF centre, double angleDegrees, double scale, int player) {
    const TBeetleColours colours = ColoursOf(player);
    QTransform toScreen;
    toScreen.translate(centre.x(), centre.y());
    toScreen.rotate(angleDegrees);
    toScreen.scale(scale, scale);

    const QPainterPath limbs = toScreen.map(Limbs());
    const QPainterPath head = toScreen.map(Ellipse(0, -10.3, 4.6, 3.8));
    const QPainterPath thorax = toScreen.map(Ellipse(0, -5.4, 6.9, 3.7));
    const QPainterPath shell = toScreen.map(Ellipse(0, 4.8, 8.3, 9.7));

    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Limbs: a contrasting edge first, then the limb colour, so they show on every square.
    painter.setPen(QPen(colours.LimbEdge, 2.3 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(limbs);
    painter.setPen(QPen(colours.Legs, 1.2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(limbs);

    // The body's outer edge contrasts with the body (dark on the ivory beetle, light on the
    // ebony one) so that either shows on every square; the joints between its parts are dark.
    painter.setPen(QPen(colours.Outline, 3.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(head.united(thorax).united(shell));
    painter.setPen(QPen(colours.Joint, 1.0 * scale));
    painter.setBrush(colours.Head);
    painter.drawPath(head);

    // The light comes from the top left of the screen.
    QRadialGradient light(centre + QPointF(-4.0, -5.0) * scale, 15.0 * scale);
    light.setColorAt(0.0, colours.ShellLight);
    light.setColorAt(1.0, colours.ShellDark);
    painter.setBrush(light);
    painter.drawPath(shell);
    painter.setBrush(colours.Thorax);
    painter.drawPath(thorax);

    // The seam between the wing cases, from the thorax to the tail.
    painter.setPen(QPen(colours.Seam, 1.1 * scale, Qt::SolidLine, Qt::RoundCap));
    QPainterPath seam;
    seam.moveTo(0, -1.6);
    seam.lineTo(0, 13.8);
    painter.drawPath(toScreen.map(seam));

    // A glint on each wing case, fixed to the beetle, softened.
    painter.setPen(Qt::NoPen);
    QColor shine = colours.Shine;
    shine.setAlphaF(0.55);
    painter.setBrush(shine);
    painter.drawPath(toScreen.map(Ellipse(-4.0, 1.8, 1.6, 2.6)));
    painter.drawPath(toScreen.map(Ellipse(4.0, 1.8, 1.6, 2.6)));
    painter.restore();
}
