/*
 * Builds the box at fixed pixel positions and draws its picture in code. The constructor makes the
 * controls as children of the dialog, so Qt frees them with it, and their creation order is also
 * their stacking order. CellOrigin gives the drawing helpers one shared grid, which MakePicture
 * fills with squares, valves and arrows before reducing the image to the 16 palette colours.
 * ShowModal starts the box and cmdOKClick ends it as accepted, while a click on the address
 * travels through TReleaseEdit's callback to Edit1MouseUp.
 */
#include "dialogs/About.h"

#include "dialogs/FormStyle.h"
#include "platform/qt/Dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>

#include <array>

namespace {

// The 16 colours of the standard VGA palette, in their usual order.
enum TVgaColour : uint8_t {
    // The values index VgaColours below, so both lists must keep the same order: Lime is 10 and
    // picks qRgb(0, 255, 0).
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White
};
const std::array<QRgb, 16> VgaColours{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

QColor Vga(TVgaColour c) {
    return QColor::fromRgb(VgaColours[c]);
}

constexpr int Cell = 20; // a square of the little board; the lines between squares are 1 pixel

// The top left pixel of a square, one pixel in for the line before it. Lane 2 starts at 1 + 2 * 21
// = 43 and ends at 62, which leaves column 63 of the 64 for the closing line.
QPoint CellOrigin(int lane, int row) {
    return {1 + lane * (Cell + 1), 1 + row * (Cell + 1)};
}

// A piece: an arrow in the player's colour, pointing up or down its lane.
void DrawPiece(QPainter& painter, int lane, int row, TVgaColour colour, bool up) {
    // Corners of the upward arrow, relative to the square's origin and inside its 0 to 19 range.
    static const std::array<QPoint, 7> Arrow{
        {{10, 2}, {17, 10}, {13, 10}, {13, 17}, {7, 17}, {7, 10}, {3, 10}}};
    QPolygon shape;
    const QPoint origin = CellOrigin(lane, row);
    for (const QPoint& p : Arrow) {
        // Pointing down mirrors y within the square: the tip at y 2 moves to 19 - 2 = 17.
        shape << origin + (up ? p : QPoint(p.x(), Cell - 1 - p.y()));
    }
    painter.setPen(Vga(Black));
    painter.setBrush(Vga(colour));
    painter.drawPolygon(shape);
}

// An open valve: a bar of its colour across the divider between two lanes.
void DrawValve(QPainter& painter, int leftLane, int row, TVgaColour colour) {
    const QPoint origin = CellOrigin(leftLane, row);
    // Five pixels centred on the divider: for lane 0 they cover x 19 to 23, with the divider at
    // 21. The coloured bar is one pixel smaller on every side, so the black stays as an outline.
    painter.fillRect(origin.x() + Cell - 2, origin.y() + 4, 5, 12, Vga(Black));
    painter.fillRect(origin.x() + Cell - 1, origin.y() + 5, 3, 10, Vga(colour));
}

} // namespace

TShape::TShape(const QColor& fill, QWidget* parent) : QWidget(parent), Fill(fill) {}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Fill);
    // A quarter of the shorter side: a shape of 76 by 37 gets corners of 9.25 pixels.
    const qreal radius = std::min(width(), height()) / 4.0;
    // The one pixel pen is centred on the path, so half a pixel of inset keeps the whole outline
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The base class goes first, so that its handling of the release cannot disturb a selection the
// callback makes. An empty callback is skipped, since calling one would throw.
void TReleaseEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (OnMouseUp) {
        OnMouseUp();
    }
}

namespace {

QLabel* MakeLabel(QWidget& parent, const char* name, const QString& text, const QRect& box,
                  const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop,
                  bool wrap = false) {
    auto* label = new QLabel(text, &parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(box);
    label->setFont(font);
    label->setAlignment(align);
    label->setWordWrap(wrap);
    // Comes last, when the text, font, box and wrapping it may depend on are all set.
    FitText(*label);
    return label;
}

TShape* MakeShape(QWidget& parent, const char* name, const QColor& fill, const QRect& box) {
    auto* shape = new TShape(fill, &parent);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(box);
    return shape;
}

} // namespace

TDlgAbout::TDlgAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgAbout"));
    setWindowTitle(QStringLiteral("About Pelta"));
    const QFont formFont = SansFont(12);
    setFont(formFont);
    PlaceForm(*this, 427, 302);

    // Created back to front: the frame and the shapes lie under the texts drawn on them.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(7, 8, 413, 249);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(20, 20, 65, 65);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(MakePicture()));

    Label1 = MakeLabel(*this, "Label1", QStringLiteral("Pelta"), {156, 19, 120, 55},
                       SerifFont(48, true));
    Label9 = MakeLabel(*this, "Label9", QStringLiteral("v1.01"), {260, 66, 27, 14}, SansFont(11));
    Label2 = MakeLabel(*this, "Label2", QStringLiteral("Published by the Pelta project"),
                       {42, 91, 342, 19}, SansFont(16, true), Qt::AlignHCenter | Qt::AlignTop);

    Shape1 = MakeShape(*this, "Shape1", Qt::yellow, {19, 123, 76, 37});
    Shape2 = MakeShape(*this, "Shape2", Qt::yellow, {332, 123, 76, 37});
    Label3 = MakeLabel(*this, "Label3", QStringLiteral("Come by for a visit!"), {24, 126, 65, 31},
                       formFont, Qt::AlignHCenter | Qt::AlignTop, true);
    Label8 = MakeLabel(*this, "Label8", QStringLiteral("Lots to see and do!"), {338, 126, 64, 30},
                       formFont, Qt::AlignHCenter | Qt::AlignTop, true);

    Shape3 = MakeShape(*this, "Shape3", Qt::white, {97, 129, 233, 25});
    // "example" is a top-level name reserved for documentation: the address can never be live.
    Edit1 = new TReleaseEdit(QStringLiteral("www.pelta.example"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(101, 132, 224, 19);
    Edit1->setFont(SansFont(16, true));
    Edit1->setReadOnly(true);
    // Without a frame of its own, and with the white base set below, the field blends into Shape3,
    // whose outline serves as its border.
    Edit1->setFrame(false);
    Edit1->setAlignment(Qt::AlignCenter);
    // Tab passes the address by, while a click can still focus it for selecting and copying.
    Edit1->setFocusPolicy(Qt::ClickFocus);
    QPalette editColours = Edit1->palette();
    editColours.setColor(QPalette::Base, Qt::white);
    editColours.setColor(QPalette::Text, Qt::black);
    Edit1->setPalette(editColours);
    Edit1->OnMouseUp = [this] { Edit1MouseUp(); };

    Label4 =
        MakeLabel(*this, "Label4",
                  QStringLiteral("Look out for more board and puzzle games from the Pelta "
                                 "project!"),
                  {15, 171, 396, 41}, SansFont(16, true), Qt::AlignHCenter | Qt::AlignTop, true);
    // The notice is shorter than its box, which is symmetric about the form's middle: centred, it
    // lines up with the credit line below it.
    Label5 = MakeLabel(*this, "Label5", QStringLiteral("Copyright \u00a9 2026 the Pelta project"),
                       {55, 220, 318, 14}, SansFont(11), Qt::AlignHCenter | Qt::AlignTop);
    Label6 = MakeLabel(*this, "Label6", QStringLiteral("Written by the Pelta team"),
                       {123, 236, 181, 14}, SansFont(11), Qt::AlignHCenter | Qt::AlignTop);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(169, 264, 89, 33);
    // Enter presses OK even while the address has the focus.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
}

int TDlgAbout::ShowModal() {
    // Set on every showing, so that the box opens on OK again even if the address had the focus
    // when it last closed.
    cmdOK->setFocus();
    return platform::ShowModal(*this);
}

void TDlgAbout::cmdOKClick() {
    accept();
}

void TDlgAbout::Edit1MouseUp() {
    // Runs after every mouse release in the field, so a drag over part of the text also ends with
    // all of it selected.
    Edit1->selectAll();
}

QImage TDlgAbout::MakePicture() {
    // Painted in 32 bits because QPainter cannot draw on an indexed image; the conversion comes at
    // the end.
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Vga(Black));
    {
        // The enclosing block ends the painter before the canvas is converted.
        QPainter painter(&canvas);
        // The squares of a corner of the board, in the four valve colours.
        static const std::array<std::array<TVgaColour, 3>, 3> Squares{{
            {Red, Blue, Yellow},
            {Yellow, Purple, Red},
            {Blue, Red, Purple},
        }};
        for (int row = 0; row < 3; ++row) {
            for (int lane = 0; lane < 3; ++lane) {
                const QPoint origin = CellOrigin(lane, row);
                // The black fill is left showing between the squares and makes the board's lines.
                painter.fillRect(origin.x(), origin.y(), Cell, Cell, Vga(Squares[row][lane]));
            }
        }
        DrawValve(painter, 0, 1, Blue);
        DrawValve(painter, 1, 2, Yellow);
        DrawPiece(painter, 0, 0, Lime, false);
        DrawPiece(painter, 2, 2, White, true);
    }
    // The table keeps the enum's order, so a pixel's index equals its TVgaColour. Drawing without
    // antialiasing uses palette colours alone, which leaves the conversion nothing to approximate.
    QList<QRgb> table(VgaColours.begin(), VgaColours.end());
    return canvas.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}
