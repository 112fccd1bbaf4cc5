// The Analysis window: the chances of the position under perfect play, the chances after every
// move of the game as a chart, and the review of every move with a small picture of the board
// where it was made. Modeless, beside the game; it only draws the figures of records/Analysis,
// and does nothing while it is hidden.
#pragma once

#include "dialogs/ReviewTable.h"
#include "records/Analysis.h"

#include <QDialog>
#include <QImage>
#include <QRectF>

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

// A stacked bar of the chances of a win for each player, a draw and a game without end, the
// players' names above it and the percentages written on it.
class TChancesBar : public QWidget {
public:
    explicit TChancesBar(QWidget* parent);
    void SetChances(const TOutcomeChances& chances, const std::array<std::string, 2>& names);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TOutcomeChances Chances;
    std::array<QString, 2> Names;
};

// Player 1's chance of a win after every move as a line over the draw band, the moves on the x
// axis and one move marked; below the plot each move's luck as a bar, up where it favoured
// player 1, down where it favoured player 2, in the colour of the player offered it.
class TChancesChart : public QWidget {
public:
    struct TMoveLuck {
        uint8_t Player; // who was offered the move
        double Luck;    // for that player
    };
    explicit TChancesChart(QWidget* parent);
    // series has one point more than luck has moves.
    void SetSeries(std::vector<TOutcomeChances> series, std::vector<TMoveLuck> luck,
                   const std::array<std::string, 2>& names);
    // The point of series marked: after that many moves.
    void SetMarked(int index);
    const std::vector<TOutcomeChances>& Series() const { return Points; }
    int Marked() const { return MarkedIndex; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TLegendEntry {
        QBrush Brush;
        bool Band; // a band of the plot, else a line
        QString Text;
        QRect Box;     // where its swatch and words go, as laid out for the chart's width
        QString Shown; // the words as they fit there
    };
    void Describe();
    // Lays the legend out in as many lines as the chart's width needs, each entry's words cut
    // short only where one entry alone is wider than the chart; the tooltip then has them whole.
    // Returns the number of lines.
    int LayOutLegend();
    std::vector<TLegendEntry> Legend;
    int LegendLines = 1;
    std::vector<TOutcomeChances> Points;
    std::vector<TMoveLuck> Luck;
    std::array<QString, 2> Names;
    int MarkedIndex = 0;
};

// The picture of the board before a move, and where on it the offered squares are.
struct TBoardPicture {
    QImage Image;
    std::vector<QRectF> Offered; // in the image's pixels
};

// The board picture scaled into its box, keeping its shape, with a ring drawn round each offered
// square: the form draws the marks so that they keep its own look at every scale.
class TBoardPictureView : public QWidget {
public:
    explicit TBoardPictureView(QWidget* parent);
    void SetPicture(TBoardPicture picture);
    const TBoardPicture& Picture() const { return Shown; }
    // The offered square (0 or 1) at point of the widget, or -1.
    int OfferedAt(QPointF point) const;
    // Where offered square k is drawn in the widget.
    QRectF OfferedRect(std::size_t k) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF Target() const; // where the picture goes, its shape kept
    TBoardPicture Shown;
};

class TDlgAnalysis : public QDialog {
public:
    // The picture of the board before the move of that index (from 0), for a row of the review.
    using TPictureSource = std::function<TBoardPicture(int move)>;

    explicit TDlgAnalysis(QWidget* parent = nullptr);

    // Where the pictures of the review come from; none until set.
    void SetPictureSource(TPictureSource source);
    // What the "Save game record…" and "Open game record…" buttons do.
    void SetRecordCommands(std::function<void()> save, std::function<void()> open);
    // What "Back to the game on the board" does: the window shows the board's game again.
    void SetBackCommand(std::function<void()> back);
    // Which record is shown ("file name — game N of M"), or none for the game on the board; with
    // one, the button back to the board's game is shown.
    void SetRecordShown(const QString& title);

    // The window's size, and its layout for that size: beside each other the figures, the chart
    // and the review where client (the window's inside) is wide enough, else one above another;
    // what does not fit scrolls. The size it would like is PreferredSize.
    void FitInto(QSize client);
    QSize PreferredSize() const { return Preferred; }

    // The Analysis command: draws source and shows the window beside the game, or brings it to
    // the front when it is already open.
    void ShowAnalysis(const TAnalysisSource& source);
    // After each move, and when a record is opened: draws source while the window is shown, and
    // returns at once, computing nothing, while it is hidden.
    void Follow(const TAnalysisSource& source);
    // Draws analysis: the figures as they are, nothing worked out here.
    void Draw(const TAnalysis& analysis);

    // Event handler of the Close button: hides the window.
    void cmdCloseClick();
    // "What these figures mean" (its button, or F1): the terms in plain words, in a box.
    void cmdHelpClick();
    static const std::string& HelpText();

    // The columns of the review, left to right, and what each means.
    static const QStringList& ColumnTitles();
    static const QStringList& ColumnTips();

    QLabel* lblObjective; // what perfect play plays for, and whether the board is proven
    TChancesBar* Bar;
    QLabel* lblMargin;
    QLabel* lblOffered;
    TChancesChart* Chart;
    TReviewTable* tblReview;
    QLabel* lblSummary[2];
    QLabel* lblSeries;  // the rating of each seat over the series, hidden for a record's game
    QLabel* lblPicture; // which move the picture shows
    TBoardPictureView* Picture;
    QLabel* lblRecord; // which record is shown, hidden for the board's game
    QPushButton* cmdSave;
    QPushButton* cmdOpen;
    QPushButton* cmdBack;
    QPushButton* cmdHelp;
    QPushButton* cmdClose;
    QScrollArea* Scroll; // the figures, chart and review, scrolled where the window is too small
    bool Narrow() const { return NarrowLayout; }

protected:
    // Keys that no part of this window uses go on to the game window, its parent, so that the
    // game's keys work while this window is the active one.
    void keyPressEvent(QKeyEvent* event) override;
    // Shown, the window holds the keyboard focus itself, not its review or a button, so that the
    // game's keys reach the game until the person clicks in the review or moves there with Tab.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceBesideGame();
    void Arrange(bool narrow);
    // The size the window would like for its layout now, the body unscrolled.
    QSize WholeSize() const;
    void FillReview(const TAnalysis& analysis);
    // The body as high as its words need at the scroll area's width.
    void FitBody();
    // A row of the review chosen by click or keyboard: its board and its place on the chart.
    void ChooseMove(int row);

    TPictureSource PictureSource;
    std::function<void()> SaveRecord;
    std::function<void()> OpenRecord;
    std::function<void()> BackToBoard;
    std::array<std::string, 2> Names;
    QWidget* Body;
    QGroupBox* NowBox;
    QGroupBox* GameBox;
    QGroupBox* ReviewBox;
    bool NarrowLayout = false;
    QSize Preferred;
    int LeastWide = 0;              // the narrowest the side-by-side layout can be
    std::vector<TMoveReview> Moves; // the review's rows
};
