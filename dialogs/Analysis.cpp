#include "dialogs/Analysis.h"

#include "dialogs/FormStyle.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/WindowPlacement.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The players' colours, a draw's and an endless game's; every figure is written in words as well.
const QColor Player1Colour(36, 84, 186);
const QColor Player2Colour(190, 48, 38);
// Serves endless games too, which the bar tells apart by hatching.
const QColor DrawColour(160, 160, 160);

// The wins' colours, lightly, as the chart's background.
QColor Tint(QColor colour) {
    colour.setAlpha(40);
    return colour;
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

QString Percent(double chance) {
    return Text(PercentText(chance));
}

// The chances in words, as the bar and the chart give them to a screen reader.
QString ChancesText(const TOutcomeChances& c, const std::array<QString, 2>& names) {
    QString text = names[0] + QStringLiteral(" ") + Percent(c.Win1) + QStringLiteral(", draw ") +
                   Percent(c.Draw) + QStringLiteral(", ") + names[1] + QStringLiteral(" ") +
                   Percent(c.Win2);
    // Endless games are mentioned just when they have a chance above zero, which otherwise keeps
    // the text to three figures.
    if (c.Endless > 0) {
        text += QStringLiteral(", endless ") + Percent(c.Endless);
    }
    return text;
}

std::array<QString, 2> QNames(const std::array<std::string, 2>& names) {
    return {Text(names[0]), Text(names[1])};
}

} // namespace

TChancesBar::TChancesBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Bar"));
    setAccessibleName(QStringLiteral("Chances under perfect play"));
    setToolTip(QStringLiteral(
        "How the game ends from here if both play perfectly: each player's chance of a win, in "
        "grey the chance of a draw, hatched the chance of a game that never ends."));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The names are converted once here, not at every paint. The accessible description changes at
// once, while update leaves the painting to the event loop.
void TChancesBar::SetChances(const TOutcomeChances& chances,
                             const std::array<std::string, 2>& names) {
    Chances = chances;
    Names = QNames(names);
    setAccessibleDescription(ChancesText(Chances, Names));
    update();
}

QSize TChancesBar::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // The names' line, then the bar, a line and a half high.
    return {fm.averageCharWidth() * 46, fm.lineSpacing() * 5 / 2 + fm.height() * 3 / 2};
}

void TChancesBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.lineSpacing();
    const QRect names(0, 0, width(), line);
    p.setPen(palette().color(QPalette::WindowText));
    // The names with their chances, whole however narrow their part of the bar; a name is cut
    // short only where the two do not fit side by side, and the accessible text has it whole.
    const int half = (width() - fm.averageCharWidth()) / 2;
    const auto named = [&](const QString& name, double chance) {
        const QString percent = QLatin1Char(' ') + Percent(chance);
        return fm.elidedText(name, Qt::ElideRight, half - fm.horizontalAdvance(percent)) + percent;
    };
    p.drawText(names, Qt::AlignLeft | Qt::AlignVCenter, named(Names[0], Chances.Win1));
    p.drawText(names, Qt::AlignRight | Qt::AlignVCenter, named(Names[1], Chances.Win2));
    const QRectF bar(0.5, line + 2.5, width() - 1.0, height() - line - 4.0);
    struct TSegment {
        double Chance;
        QColor Colour;
        Qt::BrushStyle Style;
        QColor TextColour;
        QString Name; // of a band the names above the bar do not name
    } const segments[] = {
        {Chances.Win1, Player1Colour, Qt::SolidPattern, Qt::white, {}},
        {Chances.Draw, DrawColour, Qt::SolidPattern, Qt::black, QStringLiteral("draw")},
        {Chances.Endless, DrawColour, Qt::BDiagPattern, Qt::black, QStringLiteral("endless")},
        {Chances.Win2, Player2Colour, Qt::SolidPattern, Qt::white, {}},
    };
    double x = bar.left();
    for (const TSegment& s : segments) {
        const QRectF r(x, bar.top(), bar.width() * s.Chance, bar.height());
        x = r.right();
        if (r.width() <= 0) {
            continue;
        }
        p.fillRect(r, QBrush(s.Colour, s.Style));
        // A percentage is written where it fits whole, with the band's name where that fits too;
        // the accessible text holds them all.
        const QString percent = Percent(s.Chance);
        const QString named = s.Name + QLatin1Char(' ') + percent;
        const QString text =
            s.Name.isEmpty() || fm.horizontalAdvance(named) + 4 > r.width() ? percent : named;
        if (fm.horizontalAdvance(text) + 4 <= r.width()) {
            p.setPen(s.TextColour);
            p.drawText(r, Qt::AlignCenter, text);
        }
    }
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar);
}

TChancesChart::TChancesChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Chart"));
    setAccessibleName(QStringLiteral("Chances after every move"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TChancesChart::SetSeries(std::vector<TOutcomeChances> series, std::vector<TMoveLuck> luck,
                              const std::array<std::string, 2>& names) {
    Points = std::move(series);
    Luck = std::move(luck);
    Names = QNames(names);
    MarkedIndex = Points.empty() ? 0 : static_cast<int>(Points.size()) - 1;
    LayOutLegend();
    Describe();
    update();
}

void TChancesChart::SetMarked(int index) {
    // An index outside the series is ignored, which keeps MarkedIndex valid for the unchecked
    // lookups in Describe and paintEvent. The present index is ignored as well, to save a repaint.
    if (index >= 0 && index < static_cast<int>(Points.size()) && index != MarkedIndex) {
        MarkedIndex = index;
        Describe();
        update();
    }
}

void TChancesChart::resizeEvent(QResizeEvent*) {
    LayOutLegend();
}

int TChancesChart::LayOutLegend() {
    const QFontMetrics fm = fontMetrics();
    Legend = {{Player1Colour, false, Names[0] + QStringLiteral(" wins"), {}, {}},
              {DrawColour, true, QStringLiteral("draw"), {}, {}},
              {Tint(Player2Colour), true, Names[1] + QStringLiteral(" wins"), {}, {}}};
    if (std::any_of(Points.begin(), Points.end(),
                    [](const TOutcomeChances& c) { return c.Endless > 0; })) {
        Legend.push_back(
            {QBrush(DrawColour, Qt::BDiagPattern), true, QStringLiteral("never ends"), {}, {}});
    }
    const int line = fm.lineSpacing();
    const int swatch = fm.height() + fm.averageCharWidth();
    const int gap = 2 * fm.averageCharWidth();
    int x = 0;
    int lines = 1;
    bool cut = false;
    for (TLegendEntry& entry : Legend) {
        int width = swatch + fm.horizontalAdvance(entry.Text) + 1;
        if (x > 0 && x + width > this->width()) {
            x = 0;
            ++lines;
        }
        entry.Shown = entry.Text;
        if (width > this->width()) {
            entry.Shown = fm.elidedText(entry.Text, Qt::ElideRight, this->width() - swatch);
            width = this->width();
            cut = true;
        }
        entry.Box = QRect(x, (lines - 1) * line, width, line);
        x += width + gap;
    }
    QStringList whole;
    for (const TLegendEntry& entry : Legend) {
        whole << entry.Text;
    }
    setToolTip(QStringLiteral("The chance that %1 wins after every move, above it the draw band; "
                              "over the chart each offer's luck, up where it favoured %1")
                   .arg(Names[0]) +
               (cut ? QStringLiteral(" (") + whole.join(QStringLiteral(", ")) + QLatin1Char(')')
                    : QString()));
    LegendLines = lines;
    return lines;
}

void TChancesChart::Describe() {
    if (Points.empty()) {
        setAccessibleDescription(QString());
        return;
    }
    // The marked point follows a move's offer: its luck goes with it, for the player offered it.
    QString luck;
    const int move = MarkedIndex - 1;
    if (move >= 0 && move < static_cast<int>(Luck.size()) &&
        (Luck[move].Player == 1 || Luck[move].Player == 2)) {
        luck = QStringLiteral("; %1's luck in move %2: %3")
                   .arg(Names[Luck[move].Player - 1])
                   .arg(MarkedIndex)
                   .arg(QString::fromStdString(PointsText(Luck[move].Luck, true)));
    }
    setAccessibleDescription(
        QStringLiteral("After %1 of %2 moves: ").arg(MarkedIndex).arg(Points.size() - 1) +
        ChancesText(Points[MarkedIndex], Names) + luck);
}

QSize TChancesChart::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {fm.averageCharWidth() * 36, fm.lineSpacing() * 11};
}

QSize TChancesChart::minimumSizeHint() const {
    // Shrunk on a small screen, down to a plot of a few lines under a legend of two.
    const QFontMetrics fm = fontMetrics();
    return {fm.averageCharWidth() * 16, fm.lineSpacing() * 8};
}

void TChancesChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.lineSpacing();
    const QColor textColour = palette().color(QPalette::WindowText);

    // Below player 1's line player 1 wins, then come the draw band, the hatched band of a game
    // that never ends and player 2's win at the top: the wins lightly tinted.
    const QBrush endless(DrawColour, Qt::BDiagPattern);
    // The legend on top, the percentages on the left, the move numbers below.
    for (const TLegendEntry& entry : Legend) {
        const QRect& box = entry.Box;
        const QRect swatch(box.x(), box.y() + (line - fm.height() / 2) / 2, fm.height(),
                           fm.height() / 2);
        if (entry.Band) {
            p.fillRect(swatch, entry.Brush);
        } else {
            p.fillRect(swatch.adjusted(0, swatch.height() / 2 - 1, 0, -(swatch.height() / 2 - 1)),
                       entry.Brush);
        }
        p.setPen(textColour);
        p.drawText(box.adjusted(fm.height() + fm.averageCharWidth(), 0, 0, 0), Qt::AlignVCenter,
                   entry.Shown);
    }

    const int left = fm.horizontalAdvance(QStringLiteral("100%")) + fm.averageCharWidth();
    const int moves = std::max<int>(1, static_cast<int>(Points.size()) - 1);
    // The widest move number, centred under its tick: the last one needs half of it on the right.
    const int labelWidth = fm.horizontalAdvance(QString::number(moves)) + 2 * fm.averageCharWidth();
    // Under the legend a line of luck bars; below the plot a quarter line of tick, a line of
    // move numbers and a line for "moves".
    const QRectF luckStrip(left + 0.5, LegendLines * line + fm.height() / 4.0,
                           width() - left - labelWidth / 2.0 - 1.0, line);
    const double top = luckStrip.bottom() + fm.height() / 4.0 + 0.5;
    const QRectF plot(left + 0.5, top, width() - left - labelWidth / 2.0 - 1.0,
                      height() - top - 2 * line - fm.height() / 4.0 - 1.0);
    if (plot.width() <= 0 || plot.height() <= 0) {
        return;
    }
    const auto at = [&](int i, double chance) {
        return QPointF(plot.left() + plot.width() * i / moves,
                       plot.bottom() - plot.height() * chance);
    };

    // Each move's bar between the points before and after it, scaled to the game's largest luck.
    double mostLuck = 0;
    for (const TMoveLuck& m : Luck) {
        mostLuck = std::max(mostLuck, std::fabs(m.Luck));
    }
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.drawLine(QPointF(luckStrip.left(), luckStrip.center().y()),
               QPointF(luckStrip.right(), luckStrip.center().y()));
    // Thin enough to read as marks, even over a game of one move.
    const double barWidth =
        std::clamp(plot.width() / moves * 0.6, 1.0, double(fm.averageCharWidth()));
    for (std::size_t i = 0; i < Luck.size() && mostLuck > 0; ++i) {
        // Up where the offer favoured player 1: player 2's good luck points down.
        const double favour = Luck[i].Player == 2 ? -Luck[i].Luck : Luck[i].Luck;
        const double h = (luckStrip.height() / 2 - 1) * favour / mostLuck;
        const double x = plot.left() + plot.width() * (static_cast<double>(i) + 0.5) / moves;
        p.fillRect(QRectF(x - barWidth / 2, luckStrip.center().y() - std::max(h, 0.0), barWidth,
                          std::fabs(h)),
                   Luck[i].Player == 2 ? Player2Colour : Player1Colour);
    }

    p.fillRect(plot, palette().color(QPalette::Base));
    p.fillRect(plot, Tint(Player2Colour));
    p.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
    for (double chance : {0.25, 0.5, 0.75}) {
        p.drawLine(at(0, chance), QPointF(plot.right(), at(0, chance).y()));
    }
    p.setPen(textColour);
    for (int percent : {0, 50, 100}) {
        const QPointF y = at(0, percent / 100.0);
        p.drawText(QRectF(0, y.y() - line / 2.0, left - fm.averageCharWidth() / 2.0, line),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(percent) + QLatin1Char('%'));
    }
    // Move numbers every 1, 2, 5, 10, 20, ... moves, as many as fit side by side.
    int step = 1;
    for (int k = 0; plot.width() * step / moves < labelWidth; ++k) {
        step = (k % 3 == 0 ? 2 : k % 3 == 1 ? 5 : 10) * static_cast<int>(std::pow(10, k / 3));
    }
    for (int i = 0; i <= moves; i += step) {
        const QPointF base = at(i, 0);
        p.drawLine(base, base + QPointF(0, fm.height() / 4.0));
        p.drawText(QRectF(base.x() - labelWidth / 2.0, plot.bottom() + fm.height() / 4.0,
                          labelWidth, line),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(i));
    }
    p.drawText(QRectF(plot.left(), height() - line, plot.width(), line),
               Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("moves"));

    if (!Points.empty()) {
        // The bands lie on player 1's line: the draw, then the game without end, up to where
        // player 2's win begins.
        const auto level = [&](auto height) {
            QPolygonF points;
            for (std::size_t i = 0; i < Points.size(); ++i) {
                points << at(static_cast<int>(i), height(Points[i]));
            }
            if (Points.size() == 1) {
                points << at(1, height(Points[0]));
            }
            return points;
        };
        const auto fillBand = [&](const QPolygonF& lower, const QPolygonF& upper,
                                  const QBrush& brush) {
            QPolygonF outline = lower;
            for (auto i = upper.size(); i-- > 0;) {
                outline << upper[i];
            }
            QPainterPath band;
            band.addPolygon(outline);
            band.closeSubpath();
            p.fillPath(band, brush);
        };
        const QPolygonF win = level([](const TOutcomeChances& c) { return c.Win1; });
        const QPolygonF drawTop = level([](const TOutcomeChances& c) { return c.Win1 + c.Draw; });
        const QPolygonF endlessTop =
            level([](const TOutcomeChances& c) { return c.Win1 + c.Draw + c.Endless; });
        fillBand(win, drawTop, DrawColour);
        // The hatching over the plain base, not over player 2's tint.
        fillBand(drawTop, endlessTop, palette().color(QPalette::Base));
        fillBand(drawTop, endlessTop, endless);
        QPainterPath below;
        below.addPolygon(win + QPolygonF{QPointF(win.back().x(), plot.bottom()),
                                         QPointF(win.front().x(), plot.bottom())});
        below.closeSubpath();
        p.fillPath(below, palette().color(QPalette::Base));
        p.fillPath(below, Tint(Player1Colour));
        p.setPen(QPen(Player1Colour, 2));
        p.drawPolyline(win);

        const QPointF marked = at(MarkedIndex, Points[MarkedIndex].Win1);
        p.setPen(QPen(textColour, 1, Qt::DashLine));
        p.drawLine(QPointF(marked.x(), plot.top()), QPointF(marked.x(), plot.bottom()));
        p.setPen(QPen(textColour, 1.5));
        p.setBrush(Player1Colour);
        const double r = fm.height() / 4.0;
        p.drawEllipse(marked, r, r);
    }
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
}

TBoardPictureView::TBoardPictureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture"));
    setAccessibleName(QStringLiteral("The board before the move"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Never smaller than its hint: a smaller board is not read at a glance.
    setMinimumHeight(sizeHint().height());
}

void TBoardPictureView::SetPicture(TBoardPicture picture) {
    Shown = std::move(picture);
    update();
}

QSize TBoardPictureView::sizeHint() const {
    // The board's shape, about five wide to four high, some 240 by 190 pixels at the form's font.
    const int height = fontMetrics().lineSpacing() * 27 / 2;
    return {height * 5 / 4, height};
}

QRectF TBoardPictureView::Target() const {
    const QSizeF size =
        QSizeF(Shown.Image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QRectF TBoardPictureView::OfferedRect(std::size_t k) const {
    const QRectF target = Target();
    const double scale = target.width() / Shown.Image.width();
    const QRectF& square = Shown.Offered[k];
    return {target.topLeft() + square.topLeft() * scale, square.size() * scale};
}

int TBoardPictureView::OfferedAt(QPointF point) const {
    for (std::size_t k = 0; k < Shown.Offered.size() && !Shown.Image.isNull(); ++k) {
        if (OfferedRect(k).contains(point)) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void TBoardPictureView::paintEvent(QPaintEvent*) {
    if (Shown.Image.isNull()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(Target(), Shown.Image);
    // A ring of white inside black, seen on every colour of square.
    for (std::size_t k = 0; k < Shown.Offered.size(); ++k) {
        const QRectF r = OfferedRect(k);
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}

TDlgAnalysis::TDlgAnalysis(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgAnalysis"));
    setWindowTitle(QStringLiteral("Pelta Analysis"));
    setFont(SansFont(12));
    setModal(false);
    setFocusPolicy(Qt::StrongFocus);

    Body = new QWidget(this);
    lblRecord = new QLabel(Body);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblRecord->setTextFormat(Qt::PlainText); // a file name is shown as it is
    lblRecord->setWordWrap(true);
    lblRecord->hide();
    lblObjective = new QLabel(Body);
    lblObjective->setObjectName(QStringLiteral("lblObjective"));
    lblObjective->setWordWrap(true);
    NowBox = new QGroupBox(QStringLiteral("Now"), Body);
    Bar = new TChancesBar(NowBox);
    lblMargin = new QLabel(NowBox);
    lblMargin->setObjectName(QStringLiteral("lblMargin"));
    lblMargin->setToolTip(QStringLiteral(
        "The points each player can expect from here under perfect play: the one ahead is "
        "expected to gain this many more. Once steps are offered, these are the figures of the "
        "best of them."));
    lblOffered = new QLabel(NowBox);
    lblOffered->setObjectName(QStringLiteral("lblOffered"));
    lblOffered->setToolTip(QStringLiteral(
        "What each offered step is worth to the player to move, in points gained against the "
        "other player under perfect play afterwards. The best step is the highest figure."));
    for (QLabel* label : {lblMargin, lblOffered}) {
        label->setTextFormat(Qt::PlainText); // the players' names are never read as markup
        label->setWordWrap(true);
        label->setMinimumHeight(label->fontMetrics().lineSpacing());
    }
    auto* nowLayout = new QVBoxLayout(NowBox);
    nowLayout->addWidget(Bar);
    nowLayout->addWidget(lblMargin);
    nowLayout->addWidget(lblOffered);

    GameBox = new QGroupBox(QStringLiteral("This game"), Body);
    Chart = new TChancesChart(GameBox);
    (new QVBoxLayout(GameBox))->addWidget(Chart);

    ReviewBox = new QGroupBox(QStringLiteral("Review"), Body);
    tblReview = new TReviewTable(0, static_cast<int>(ColumnTitles().size()), ReviewBox);
    tblReview->setObjectName(QStringLiteral("tblReview"));
    tblReview->setHorizontalHeaderLabels(ColumnTitles());
    for (int column = 0; column < tblReview->columnCount(); ++column) {
        tblReview->horizontalHeaderItem(column)->setToolTip(ColumnTips()[column]);
    }
    tblReview->verticalHeader()->hide();
    tblReview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblReview->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblReview->setSelectionMode(QAbstractItemView::SingleSelection);
    tblReview->setWordWrap(false);
    QHeaderView* header = tblReview->horizontalHeader();
    // Fitted to their contents once per refill (FillReview): fitted on every change of a cell,
    // the columns would cost many times the rest of an update. The notes take what is left.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(tblReview->columnCount() - 1, QHeaderView::Stretch);
    tblReview->verticalHeader()->setDefaultSectionSize(tblReview->fontMetrics().lineSpacing() + 4);
    connect(tblReview, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { ChooseMove(row); });
    auto* reviewLayout = new QVBoxLayout(ReviewBox);
    reviewLayout->addWidget(tblReview);
    for (QLabel*& label : lblSummary) {
        label = new QLabel(ReviewBox);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        reviewLayout->addWidget(label);
    }
    lblSummary[0]->setObjectName(QStringLiteral("lblSummary1"));
    lblSummary[1]->setObjectName(QStringLiteral("lblSummary2"));
    lblSeries = new QLabel(ReviewBox);
    lblSeries->setObjectName(QStringLiteral("lblSeries"));
    lblSeries->setTextFormat(Qt::PlainText);
    lblSeries->setWordWrap(true);
    lblSeries->setToolTip(QStringLiteral(
        "How each player has played over this series of games: the level whose own average cost "
        "per choice is nearest the player's, and the range it lies in with 95 % certainty"));
    reviewLayout->addWidget(lblSeries);
    lblPicture = new QLabel(QStringLiteral("Choose a move to see its board."), ReviewBox);
    lblPicture->setObjectName(QStringLiteral("lblPicture"));
    lblPicture->setTextFormat(Qt::PlainText);
    lblPicture->setWordWrap(true);
    reviewLayout->addWidget(lblPicture);
    Picture = new TBoardPictureView(ReviewBox);
    reviewLayout->addWidget(Picture, 1);

    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setWidgetResizable(true);
    Scroll->setFocusPolicy(Qt::NoFocus);

    cmdSave = new QPushButton(QStringLiteral("Save game record\u2026"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdOpen = new QPushButton(QStringLiteral("Open game record\u2026"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdBack = new QPushButton(QStringLiteral("Back to the game on the board"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->hide();
    cmdHelp = new QPushButton(QStringLiteral("What these figures mean"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* button : {cmdSave, cmdOpen, cmdBack, cmdHelp, cmdClose}) {
        button->setAutoDefault(false);
        // A click does not take the focus, so that Space and Enter stay the game's; Tab does.
        button->setFocusPolicy(Qt::TabFocus);
    }
    const auto call = [](const std::function<void()>& command) {
        if (command) {
            command();
        }
    };
    connect(cmdSave, &QPushButton::clicked, this, [this, call] { call(SaveRecord); });
    connect(cmdOpen, &QPushButton::clicked, this, [this, call] { call(OpenRecord); });
    connect(cmdBack, &QPushButton::clicked, this, [this, call] { call(BackToBoard); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelpClick(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });

    Arrange(false);
    Preferred = WholeSize();
    LeastWide = layout()->minimumSize().width();
    resize(Preferred);
}

QSize TDlgAnalysis::WholeSize() const {
    // The scroll area's own hint is bounded; the window would like its body whole.
    const QMargins m = layout()->contentsMargins();
    const QSize body = Body->sizeHint();
    const QLayoutItem* buttons = layout()->count() > 1 ? layout()->itemAt(1) : nullptr;
    const QSize below = buttons != nullptr ? buttons->sizeHint() : QSize();
    return {std::max(body.width(), below.width()) + m.left() + m.right(),
            body.height() + (buttons != nullptr ? layout()->spacing() + below.height() : 0) +
                m.top() + m.bottom()};
}

void TDlgAnalysis::Arrange(bool narrow) {
    NarrowLayout = narrow;
    // The widgets stay where they are, children of the body; only the layouts are made anew.
    Scroll->takeWidget();
    delete Body->layout();
    delete layout();
    // Wide enough for every column and the longest note where the review has a column of its
    // own; in the narrow layout the review scrolls sideways instead.
    const QFontMetrics fm = tblReview->fontMetrics();
    int columns = fm.horizontalAdvance(QStringLiteral("! costly, against the tutor"));
    for (int column = 0; column + 1 < tblReview->columnCount(); ++column) {
        columns += tblReview->horizontalHeader()->sectionSizeHint(column);
    }
    tblReview->setMinimumWidth(
        narrow ? 0 : columns + 2 * tblReview->frameWidth() + fm.averageCharWidth() * 2);
    tblReview->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // As high as the header and a whole number of rows (and the sideways scroll bar of the narrow
    // layout), so that the latest move, scrolled to the bottom, leaves no row cut in half at the
    // top; the board's picture below takes the rest.
    constexpr int shownRows = 7;
    const int rows = tblReview->verticalHeader()->defaultSectionSize() * shownRows;
    tblReview->setFixedHeight(tblReview->horizontalHeader()->sizeHint().height() + rows +
                              2 * tblReview->frameWidth() +
                              (narrow ? tblReview->horizontalScrollBar()->sizeHint().height() : 0));
    auto* body = new QGridLayout(Body);
    body->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QGridLayout;
    if (narrow) {
        body->addWidget(lblRecord, 0, 0);
        body->addWidget(lblObjective, 1, 0);
        body->addWidget(NowBox, 2, 0);
        body->addWidget(GameBox, 3, 0);
        body->addWidget(ReviewBox, 4, 0);
        // The buttons scroll with the rest: side by side they would be wider than the window.
        body->addLayout(buttons, 5, 0);
        buttons->addWidget(cmdSave, 0, 0);
        buttons->addWidget(cmdOpen, 0, 1);
        buttons->addWidget(cmdBack, 1, 0, 1, 2);
        buttons->addWidget(cmdHelp, 2, 0);
        buttons->addWidget(cmdClose, 2, 1);
    } else {
        body->addWidget(lblRecord, 0, 0, 1, 2);
        body->addWidget(lblObjective, 1, 0, 1, 2);
        body->addWidget(NowBox, 2, 0);
        body->addWidget(GameBox, 3, 0);
        body->addWidget(ReviewBox, 2, 1, 2, 1);
        body->setRowStretch(3, 1);
        body->setColumnStretch(0, 4);
        body->setColumnStretch(1, 5);
        buttons->addWidget(cmdSave, 0, 0);
        buttons->addWidget(cmdOpen, 0, 1);
        buttons->addWidget(cmdBack, 0, 2);
        buttons->setColumnStretch(3, 1);
        buttons->addWidget(cmdHelp, 0, 4);
        buttons->addWidget(cmdClose, 0, 5);
    }
    Scroll->setWidget(Body);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Scroll, 1);
    if (!narrow) {
        layout->addLayout(buttons);
    }
}

void TDlgAnalysis::FitBody() {
    // The scroll area sizes the body by its minimum, which leaves out how high the words wrapped
    // at its width stand: without it a long summary would push the last widgets out of reach.
    Body->setMinimumHeight(0);
    const int width = Scroll->viewport()->width();
    if (Body->layout() != nullptr && Body->layout()->hasHeightForWidth()) {
        Body->setMinimumHeight(Body->layout()->heightForWidth(width));
    }
}

void TDlgAnalysis::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitBody();
}

void TDlgAnalysis::FitInto(QSize client) {
    const bool narrow = client.width() < LeastWide;
    if (narrow != NarrowLayout) {
        Arrange(narrow);
    }
    const QSize wanted = narrow ? WholeSize() : Preferred;
    resize(wanted.boundedTo(client));
}

const QStringList& TDlgAnalysis::ColumnTips() {
    static const QStringList tips{
        QStringLiteral("The move's number in the game"),
        QStringLiteral("Who made the move"),
        QStringLiteral("The step counts offered to the player"),
        QStringLiteral("The step count the player chose"),
        QStringLiteral("The step count perfect play takes of those offered"),
        QStringLiteral("What the choice cost against the best one: the points (or, for wins, the "
                       "chance of a win) given away"),
        QStringLiteral("The offer's luck for the player offered it: how much its best step is "
                       "worth above (+) or below (\u2212) the average offer from that position"),
        QStringLiteral("Costly choices, of 5 points or more, and choices made against the "
                       "tutor's advice"),
    };
    return tips;
}

const QStringList& TDlgAnalysis::ColumnTitles() {
    static const QStringList titles{
        QStringLiteral("Move"),   QStringLiteral("Player"), QStringLiteral("Offered"),
        QStringLiteral("Chosen"), QStringLiteral("Best"),   QStringLiteral("Cost"),
        QStringLiteral("Luck"),   QStringLiteral("Note"),
    };
    return titles;
}

// The source is asked with a row counted from 0. It may be empty, in which case ChooseMove shows
// no picture.
void TDlgAnalysis::SetPictureSource(TPictureSource source) {
    PictureSource = std::move(source);
}

void TDlgAnalysis::SetRecordCommands(std::function<void()> save, std::function<void()> open) {
    SaveRecord = std::move(save);
    OpenRecord = std::move(open);
}

void TDlgAnalysis::SetBackCommand(std::function<void()> back) {
    BackToBoard = std::move(back);
}

void TDlgAnalysis::SetRecordShown(const QString& title) {
    lblRecord->setText(title);
    lblRecord->setVisible(!title.isEmpty());
    cmdBack->setVisible(!title.isEmpty());
}

const std::string& TDlgAnalysis::HelpText() {
    static const std::string text =
        "Every figure here is worked out exactly, for perfect play by both players from the "
        "position shown.\n\n"
        "Expected points: what a player gains in this game on average, a win's points and a "
        "draw's bonus, less what the other player gains.\n\n"
        "Before the offer, the figures are averaged over the step counts the dice can offer; once "
        "two squares are marked, they are the figures of the best of them.\n\n"
        "Best: the offered step count that perfect play takes.\n\n"
        "Cost: how much a choice gives away against the best one. A choice costing 5 points or "
        "more is marked costly.\n\n"
        "Luck: how much better or worse an offer is than the average offer at that point. "
        "Luck-adjusted result: the game's result less the player's luck, what the game would "
        "have given with average offers.\n\n"
        "Played like level N: the computer level whose own average cost per choice, measured in "
        "games of each level against itself, is nearest the player's, with the range of levels "
        "it lies in with 95 % certainty; fewer than 10 choices are not enough to say.\n\n"
        "The bar and the chart: each player's chance of a win; the grey draw band is the chance "
        "of a draw, and a hatched band the chance of a game that never ends.\n\n"
        "\"For points\": each side plays for the most points. \"For wins\": each side plays for "
        "the best chance of a win, and the figures are chances of a win less chances of a loss.";
    return text;
}

void TDlgAnalysis::cmdHelpClick() {
    platform::MessageBox(HelpText(), "What these figures mean",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TDlgAnalysis::ShowAnalysis(const TAnalysisSource& source) {
    // A minimised window still counts as visible in Qt, so its minimised flag is cleared here
    // before it is raised. A window already open keeps the place the player gave it.
    if (isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    } else {
        PlaceBesideGame();
        show();
    }
    // Has to come after show, because Follow ignores a hidden window.
    Follow(source);
}

void TDlgAnalysis::Follow(const TAnalysisSource& source) {
    if (!isVisible() || source.Game == nullptr) {
        return;
    }
    Draw(Analyse(source));
}

void TDlgAnalysis::Draw(const TAnalysis& analysis) {
    Names = analysis.Names;
    lblObjective->setText(Text(ObjectiveText(analysis.Objective, analysis.Proven)));
    std::vector<TChancesChart::TMoveLuck> luck;
    for (const TMoveReview& m : analysis.Review.Moves) {
        luck.push_back({m.Player, m.Luck});
    }
    Chart->SetSeries(analysis.Chart, std::move(luck), Names);
    if (analysis.Now) {
        Bar->SetChances(analysis.Now->Chances, Names);
        lblMargin->setText(Text(NowText(*analysis.Now, Names, analysis.Objective)));
        lblOffered->setText(Text(OfferedText(analysis.Now->Steps, analysis.Objective)));
    } else if (!analysis.Proven) {
        // No figures: an empty bar, and only how the game ended, once it has.
        Bar->SetChances({}, Names);
        lblMargin->setText(Text(analysis.End));
        lblOffered->clear();
    } else {
        // Once the game is over the bar holds its end, and the words say how it ended.
        Bar->SetChances(analysis.Chart.empty() ? TOutcomeChances{} : analysis.Chart.back(), Names);
        lblMargin->setText(Text(analysis.End));
        lblOffered->clear();
    }
    for (int k = 0; k < 2; ++k) {
        lblSummary[k]->setText(analysis.Proven ? Text(SummaryText(analysis.Review, k + 1, Names[k],
                                                                  analysis.Objective))
                                               : QString());
    }
    lblSeries->setText(analysis.Series && analysis.Series->Games > 0
                           ? Text(SeriesText(*analysis.Series, Names))
                           : QString());
    lblSeries->setVisible(!lblSeries->text().isEmpty());
    FitBody();
    FillReview(analysis);
}

void TDlgAnalysis::FillReview(const TAnalysis& analysis) {
    Moves = analysis.Review.Moves;
    // The rows are made anew after every move; the choice of a row and its picture go with them.
    const QSignalBlocker blocker(tblReview);
    tblReview->clearContents();
    tblReview->setRowCount(static_cast<int>(Moves.size()));
    const auto counts = [](const std::vector<uint8_t>& offered) {
        QStringList list;
        for (uint8_t n : offered) {
            list << QString::number(n);
        }
        return list.join(QStringLiteral(" or "));
    };
    QFont bold = tblReview->font();
    bold.setBold(true);
    for (int row = 0; row < static_cast<int>(Moves.size()); ++row) {
        const TMoveReview& m = Moves[row];
        QStringList notes;
        if (m.Costly()) {
            notes << QStringLiteral("! costly");
        }
        if (analysis.AgainstTutor.count(row) != 0) {
            notes << QStringLiteral("against the tutor");
        }
        const QString dash = QStringLiteral("\u2014");
        const QString cells[] = {
            QString::number(row + 1),
            m.Player == 1 || m.Player == 2 ? Text(Names[m.Player - 1]) : QString(),
            counts(m.Offered),
            QString::number(m.Chosen),
            m.Choice ? QString::number(m.Best) : dash,
            m.Choice ? Text(FigureText(m.Cost, false, m.Objective)) : dash,
            Text(FigureText(m.Luck, true, m.Objective)),
            notes.join(QStringLiteral(", ")),
        };
        constexpr int noteColumn = static_cast<int>(std::size(cells)) - 1;
        for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            const bool words = column == 1 || column == noteColumn;
            cell->setTextAlignment(words ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            // A name or a note cut short by a narrow column is whole in its tooltip.
            if (words && !cells[column].isEmpty()) {
                cell->setToolTip(cells[column]);
            }
            if (m.Costly()) {
                cell->setFont(bold);
                cell->setBackground(QColor(250, 222, 214));
                cell->setForeground(Qt::black);
            }
            tblReview->setItem(row, column, cell);
        }
    }
    tblReview->setCurrentCell(-1, -1);
    for (int column = 0; column + 1 < tblReview->columnCount(); ++column) {
        tblReview->resizeColumnToContents(column);
    }
    // The latest move in sight, as the game goes on.
    tblReview->scrollToBottom();
    lblPicture->setText(Moves.empty() ? QString()
                                      : QStringLiteral("Choose a move to see its board."));
    Picture->SetPicture({});
}

void TDlgAnalysis::ChooseMove(int row) {
    // Row -1 arrives when the table has no current cell; the marker and the picture then stay
    // unchanged.
    if (row < 0 || row >= static_cast<int>(Moves.size())) {
        return;
    }
    const TMoveReview& m = Moves[row];
    // The row number is also the number of moves made before it. Row 4 is move 5, so the chart
    // marks point 4, the chances after four moves, which fits the text "Before move 5".
    Chart->SetMarked(row);
    QStringList offered;
    for (uint8_t n : m.Offered) {
        offered << QString::number(n);
    }
    lblPicture->setText(
        QStringLiteral("Before move %1: %2 offered %3")
            .arg(row + 1)
            .arg(m.Player == 1 || m.Player == 2 ? Text(Names[m.Player - 1]) : QString())
            .arg(offered.join(QStringLiteral(" and "))));
    Picture->SetPicture(PictureSource ? PictureSource(row) : TBoardPicture{});
}

void TDlgAnalysis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void TDlgAnalysis::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        cmdHelpClick();
        return;
    }
    // The review keeps its own keys (arrows, Space, Tab) before they come here; Enter on a chosen
    // row is the row's too, not the game's, and Escape closes this window as in any dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool onRow = tblReview->hasFocus() && tblReview->currentRow() >= 0;
    QWidget* game = parentWidget();
    if (game == nullptr || event->key() == Qt::Key_Escape || (enter && onRow)) {
        QDialog::keyPressEvent(event);
        return;
    }
    QCoreApplication::sendEvent(game, event);
}

void TDlgAnalysis::PlaceBesideGame() {
    QWidget* game = parentWidget();
    if (game == nullptr || !game->isVisible() || game->screen() == nullptr) {
        platform::CentreOnScreen(*this);
        return;
    }
    // By the frames, as the rules window, the game's standing in for this one's before it is
    // shown. Where the screen has no room beside the game for the whole window, the game moves
    // along its row and this window takes a smaller layout in the room left: it never covers
    // the game.
    const QMargins margins = platform::FrameMargins(*this);
    const platform::TFramePair pair = platform::FramesSideBySide(
        game->screen()->availableGeometry(), game->frameGeometry(), Preferred.grownBy(margins));
    if (pair.Other != game->frameGeometry()) {
        platform::SetFrameGeometry(*game, pair.Other);
    }
    FitInto(pair.Second.marginsRemoved(margins).size());
    platform::SetFrameGeometry(*this, QRect(pair.Second.topLeft(), size().grownBy(margins)));
}

void TDlgAnalysis::cmdCloseClick() {
    // The window keeps its contents and its place in memory, and ShowAnalysis can show it again.
    // Until then Follow does no work.
    hide();
}
