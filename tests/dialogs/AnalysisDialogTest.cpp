// Widget tests of the Analysis window under the offscreen platform: it shows the figures it is
// given, marks the costly moves and those played against the tutor, shows a move's board when its
// row is chosen, does nothing while hidden, and opens beside the game.
#include "dialogs/Analysis.h"
#include "platform/core/Random.h"
#include "platform/qt/WindowPlacement.h"
#include "tests/records/Boards.h"
#include "tools/SelfPlay.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <set>

using namespace platform;

namespace {

const std::array<std::string, 2> Names{"Alice", "Bob"};

TMoveReview Reviewed(uint8_t player, std::vector<uint8_t> offered, uint8_t chosen, uint8_t best,
                     double cost, double luck = 0) {
    TMoveReview m;
    m.Luck = luck;
    m.Player = player;
    m.Choice = offered.size() == 2;
    m.Offered = std::move(offered);
    m.Chosen = chosen;
    m.Best = best;
    m.Cost = cost;
    return m;
}

// Three moves: a costly one of player 1, one of player 2 against the tutor, a forced one.
TAnalysis GivenAnalysis() {
    TAnalysis a;
    a.Names = Names;
    a.Now = TPositionAnalysis{1, true, {0.75, 0, 0.25, 0}, 51.5, {{1, -0.5, false}, {2, 0, true}}};
    a.Chart = {{0.5, 0.1, 0.4, 0}, {0.6, 0.1, 0.3, 0}, {0.7, 0, 0.3, 0}, {0.75, 0, 0.25, 0}};
    a.Review.Moves = {Reviewed(1, {1, 2}, 1, 2, 73, 4.5), Reviewed(2, {2, 3}, 2, 3, 1.25, -2),
                      Reviewed(1, {1}, 1, 1, 0, 0.01)};
    a.Review.Choices = {1, 1};
    a.Review.BestChoices = {0, 0};
    a.Review.Lost = {73, 1.25};
    a.AgainstTutor = {1};
    a.Proven = true;
    return a;
}

// A game in progress on the board without diversions: player 2 has moved once, from from with
// {1,2} offered, against player 1 on (8,4).
TGameRecord OneMoveOfPlayer2(TPoint from, uint8_t chosen, TPoint rest) {
    TGameRecord game;
    game.Board = BoardWithoutDiversions();
    game.InProgress = true;
    TMoveRecord move;
    move.Player = 2;
    move.From[0] = {8, 4};
    move.From[1] = from;
    move.Offered = {1, 2};
    move.Chosen = chosen;
    move.Landed = move.Rest = rest;
    game.Moves = {move};
    return game;
}

// A stand-in for the game's picture of a board: its squares in their colours, row 1 on top,
// each square of the picture 12 pixels.
constexpr int SquarePixels = 12;

QRectF SquareRect(TPoint p) {
    return QRectF((p.X - 1) * SquarePixels, (p.Y - 1) * SquarePixels, SquarePixels, SquarePixels);
}

QImage BoardImage(const TBoard& board) {
    static const QColor colours[] = {Qt::red,      Qt::blue,  Qt::yellow, Qt::magenta,
                                     Qt::darkGray, Qt::white, Qt::black};
    QImage image(LaneCount * SquarePixels, RowCount * SquarePixels, QImage::Format_RGB32);
    QPainter p(&image);
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            p.fillRect(SquareRect({int16_t(x), int16_t(y)}), colours[board[x][y].Colour % 7]);
        }
    }
    return image;
}

TBoardPicture MovePicture(const TGameRecord& game, int move) {
    TBoardPicture picture{BoardImage(game.Board), {}};
    for (TPoint square : OfferedSquares(game.Moves[move])) {
        picture.Offered.push_back(SquareRect(square));
    }
    return picture;
}

// A game window that keeps the keys it is given, but for the modifiers pressed on their own.
class TKeyedGame : public QWidget {
public:
    std::vector<int> Keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control) {
            Keys.push_back(event->key());
        }
    }
};

QString Cell(const QTableWidget& table, int row, int column) {
    return table.item(row, column)->text();
}

} // namespace

class TAnalysisDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ShowsTheGivenFigures();
    void MarksCostlyMovesAndTheTutorsAdvice();
    void FollowsFromTheSolution();
    void SaysWhatPerfectPlayPlaysFor();
    void AnUnprovenBoardHasNoFigures();
    void HiddenUpdatesDoNothing();
    void ChosenRowShowsItsBoard();
    void ButtonsCallTheWindow();
    void OpensBesideTheGame();
    void PassesUnusedKeysToTheGame();
    void AMidGameOfASeededBoard();
    void NamesAreNeverReadAsMarkup();
    void ChartHatchesAGameThatNeverEnds();
    void ChartShowsTheLastMoveNumberWhole();
    void ChartMarksEachMovesLuck();

private:
    TExactSolution Solution;
};

void TAnalysisDialogTest::initTestCase() {
    Solution.Solve(BoardWithoutDiversions());
}

void TAnalysisDialogTest::ShowsTheGivenFigures() {
    TDlgAnalysis form;
    form.show();
    form.Draw(GivenAnalysis());
    QCOMPARE(form.windowTitle(), QStringLiteral("Pelta Analysis"));
    QCOMPARE(form.Bar->accessibleDescription(), QStringLiteral("Alice 75%, draw 0%, Bob 25%"));
    QCOMPARE(form.lblMargin->text(), QStringLiteral("Alice is expected to gain 51.5 points"));
    QCOMPARE(form.lblOffered->text(),
             QStringLiteral("1 step: \u22120.5; 2 steps: 0.0 \u2014 best"));
    QCOMPARE(form.Chart->Series().size(), std::size_t(4));
    QCOMPARE(form.Chart->Marked(), 3);
    QCOMPARE(form.Chart->accessibleDescription(),
             QStringLiteral("After 3 of 3 moves: Alice 75%, draw 0%, Bob 25%; Alice's luck in move "
                            "3: 0.0"));
    form.Chart->SetMarked(2);
    QCOMPARE(form.Chart->accessibleDescription(),
             QStringLiteral("After 2 of 3 moves: Alice 70%, draw 0%, Bob 30%; Bob's luck in move "
                            "2: \u22122.0"));
    QCOMPARE(form.lblSummary[0]->text(),
             QStringLiteral("Alice: 1 choice, 0 best, 73.0 points lost, luck 0.0; not enough "
                            "choices yet"));
    QCOMPARE(form.lblSummary[1]->text(),
             QStringLiteral("Bob: 1 choice, 0 best, 1.3 points lost, luck 0.0; not enough choices "
                            "yet"));
    // A record's game is no part of the series: no series line.
    QVERIFY(form.lblSeries->isHidden());

    // The series' line rates each seat over the games so far.
    TAnalysis series = GivenAnalysis();
    TSeriesChoices games{3, {}};
    for (int i = 0; i < 30; ++i) {
        games.Choices[0].Add(0);
    }
    games.Choices[1].Add(20);
    series.Series = games;
    form.Draw(series);
    QVERIFY(form.lblSeries->isVisible());
    QCOMPARE(form.lblSeries->text(),
             QStringLiteral("Series of 3 games: Alice: %1; Bob: not enough choices yet")
                 .arg(QString::fromStdString(RatingText(RatePlay(games.Choices[0])))));

    // Once the game is over the bar holds its end and the words say how it ended.
    TAnalysis over = GivenAnalysis();
    over.Now.reset();
    over.Chart.back() = {0, 0, 1, 0};
    over.End = "Bob won the game.";
    form.Draw(over);
    QCOMPARE(form.Bar->accessibleDescription(), QStringLiteral("Alice 0%, draw 0%, Bob 100%"));
    QCOMPARE(form.lblMargin->text(), QStringLiteral("Bob won the game."));
    QCOMPARE(form.lblOffered->text(), QString());
}

void TAnalysisDialogTest::MarksCostlyMovesAndTheTutorsAdvice() {
    TDlgAnalysis form;
    form.show();
    form.Draw(GivenAnalysis());
    const QTableWidget& table = *form.tblReview;
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.columnCount(), 8);
    struct TRow {
        QStringList Cells;
        bool Bold;
    } const rows[] = {
        {{"1", "Alice", "1 or 2", "1", "2", "73.0", "+4.5", "! costly"}, true},
        {{"2", "Bob", "2 or 3", "2", "3", "1.3", "\u22122.0", "against the tutor"}, false},
        {{"3", "Alice", "1", "1", "\u2014", "\u2014", "0.0", ""}, false},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 8; ++column) {
            QCOMPARE(Cell(table, row, column), rows[row].Cells[column]);
            QCOMPARE(table.item(row, column)->font().bold(), rows[row].Bold);
        }
    }
}

void TAnalysisDialogTest::SaysWhatPerfectPlayPlaysFor() {
    TDlgAnalysis form;
    form.show();
    form.Draw(GivenAnalysis());
    QCOMPARE(form.lblObjective->text(),
             QStringLiteral("Perfect play for points: each side plays for the most points."));
    // For wins the values are chances of a win less those of a loss, shown as percentages.
    TAnalysis wins = GivenAnalysis();
    wins.Objective = TObjective::Wins;
    wins.Now->Margin = 0.5;
    wins.Now->Steps = {{1, -0.05, false}, {2, 0, true}};
    wins.Review.Lost = {0.73, 0.0125};
    for (TMoveReview& m : wins.Review.Moves) {
        m.Objective = TObjective::Wins;
        m.Cost /= 100;
    }
    form.Draw(wins);
    QCOMPARE(
        form.lblObjective->text(),
        QStringLiteral("Perfect play for wins: each side plays for the best chance of a win."));
    QCOMPARE(form.lblMargin->text(),
             QStringLiteral("Alice's chance of a win is 50.0% above Bob's"));
    QCOMPARE(form.lblOffered->text(),
             QStringLiteral("1 step: \u22125.0%; 2 steps: 0.0% \u2014 best"));
    QCOMPARE(
        form.lblSummary[0]->text(),
        QStringLiteral("Alice: 1 choice, 0 best, 73.0% lost in the chance of a win, luck 0.0%"));
    QCOMPARE(Cell(*form.tblReview, 0, 5), QStringLiteral("73.0%"));
    QCOMPARE(Cell(*form.tblReview, 1, 5), QStringLiteral("1.3%"));
    QVERIFY(form.tblReview->item(0, 0)->font().bold());
}

// With no proven solution the window says so, and shows no figure: no chances, chart or review.
void TAnalysisDialogTest::AnUnprovenBoardHasNoFigures() {
    TGameRecord game = OneMoveOfPlayer2({1, 3}, 2, {1, 1});
    game.InProgress = false;
    game.Won = true;
    game.Winner = 2;
    TDlgAnalysis form;
    form.ShowAnalysis({&Solution, &game, std::nullopt, Names, {}});
    QCOMPARE(form.tblReview->rowCount(), 1);
    for (const TObjective objective : {TObjective::Points, TObjective::Wins}) {
        TAnalysisSource source{nullptr, &game, std::nullopt, Names, {}};
        source.Objective = objective;
        form.Follow(source);
        QVERIFY(form.lblObjective->text().contains(QStringLiteral("not proven")));
        QVERIFY(form.lblObjective->text().contains(objective == TObjective::Wins
                                                       ? QStringLiteral("for wins")
                                                       : QStringLiteral("for points")));
        QCOMPARE(form.Bar->accessibleDescription(), QStringLiteral("Alice 0%, draw 0%, Bob 0%"));
        QCOMPARE(form.lblMargin->text(), QStringLiteral("Bob won the game."));
        QVERIFY(form.Chart->Series().empty());
        QCOMPARE(form.tblReview->rowCount(), 0);
        QCOMPARE(form.lblSummary[0]->text(), QString());
    }
}

// Through the window's own entry point: the figures worked out from the solution. The position
// is the one of the records tests, (8,4) against (1,4), whose value is 51.5 for player 1.
void TAnalysisDialogTest::FollowsFromTheSolution() {
    const TGameRecord game = OneMoveOfPlayer2({1, 5}, 1, {1, 4});
    TDlgAnalysis form;
    const TAnalysisSource source{
        &Solution, &game, TAnalysisPosition{{8, 4}, {1, 4}, 1, Options23}, Names, {}};
    form.ShowAnalysis(source);
    QVERIFY(form.isVisible());
    // Offered 2 or 3, 3 wins at once: the headline and the bar are those of the best step.
    QCOMPARE(form.lblMargin->text(), QStringLiteral("Alice is expected to gain 103.0 points"));
    QCOMPARE(form.lblOffered->text(), QStringLiteral("2 steps: 0.0; 3 steps: +103.0 \u2014 best"));
    QCOMPARE(form.Bar->accessibleDescription(), QStringLiteral("Alice 100%, draw 0%, Bob 0%"));
    QCOMPARE(form.Chart->Series().size(), std::size_t(2));
    QCOMPARE(form.tblReview->rowCount(), 1);
}

void TAnalysisDialogTest::HiddenUpdatesDoNothing() {
    TGameRecord game;
    game.Board = BoardWithoutDiversions();
    game.InProgress = true;
    const TAnalysisSource source{
        &Solution, &game, TAnalysisPosition{{8, 4}, {1, 4}, 1, Options12}, Names, {}};
    int pictures = 0;
    TDlgAnalysis form;
    form.SetPictureSource([&](int) {
        ++pictures;
        return TBoardPicture{};
    });
    form.Follow(source);
    QCOMPARE(form.lblMargin->text(), QString());
    QVERIFY(form.Chart->Series().empty());

    // Shown, then closed: what it showed stays, and nothing is drawn until it is shown again.
    form.ShowAnalysis(source);
    QCOMPARE(form.Chart->Series().size(), std::size_t(1));
    form.cmdClose->click();
    QVERIFY(!form.isVisible());
    TMoveRecord move;
    move.Player = 1;
    move.From[0] = {8, 4};
    move.From[1] = {1, 4};
    move.Offered = {1, 2};
    move.Chosen = 2;
    move.Landed = move.Rest = {8, 2};
    game.Moves = {move};
    form.Follow(source);
    QCOMPARE(form.Chart->Series().size(), std::size_t(1));
    QCOMPARE(form.tblReview->rowCount(), 0);
    QCOMPARE(pictures, 0);
    form.ShowAnalysis(source);
    QCOMPARE(form.Chart->Series().size(), std::size_t(2));
}

// Players' names are the user's text: every label that shows one shows it as it is, never as
// markup (which could format it, or load an image from a file that never ends).
void TAnalysisDialogTest::NamesAreNeverReadAsMarkup() {
    TDlgAnalysis form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TAnalysis a = GivenAnalysis();
    a.Names = {"<b>Al</b>", "<img src='/dev/zero'>"};
    form.Draw(a);
    form.tblReview->setFocus();
    QTest::keyClick(form.tblReview, Qt::Key_Down);
    QCOMPARE(form.lblPicture->text(), QStringLiteral("Before move 1: <b>Al</b> offered 1 and 2"));
    QCOMPARE(form.lblMargin->text(), QStringLiteral("<b>Al</b> is expected to gain 51.5 points"));
    int named = 0;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("<b>Al</b>")) ||
            label->text().contains(QStringLiteral("<img"))) {
            ++named;
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        }
    }
    QCOMPARE(named, 4); // the margin, both summaries and the chosen move
}

void TAnalysisDialogTest::ChosenRowShowsItsBoard() {
    TGameRecord game;
    game.Board = BoardWithoutDiversions();
    for (uint8_t player : {1, 2, 1}) {
        TMoveRecord move;
        move.Player = player;
        move.From[0] = {5, 3};
        move.From[1] = {3, 3};
        move.Offered = {2, 3};
        game.Moves.push_back(move);
    }
    std::vector<int> asked;
    TDlgAnalysis form;
    form.SetPictureSource([&](int move) {
        asked.push_back(move);
        return MovePicture(game, move);
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Draw(GivenAnalysis());
    QVERIFY(asked.empty());
    QVERIFY(form.Picture->Picture().Image.isNull());

    form.tblReview->setFocus();
    QTest::keyClick(form.tblReview, Qt::Key_Down);
    QCOMPARE(asked, std::vector<int>{0});
    QCOMPARE(form.Chart->Marked(), 0);
    QCOMPARE(form.lblPicture->text(), QStringLiteral("Before move 1: Alice offered 1 and 2"));
    QCOMPARE(form.Picture->Picture().Offered.size(), std::size_t(2));
    QCOMPARE(form.Picture->Picture().Offered[0], SquareRect({5, 5}));
    QTest::keyClick(form.tblReview, Qt::Key_Down);
    QCOMPARE(asked, (std::vector<int>{0, 1}));
    QCOMPARE(form.Chart->Marked(), 1);
    QCOMPARE(form.Picture->Picture().Offered[0], SquareRect({3, 1}));

    const QRect third = form.tblReview->visualItemRect(form.tblReview->item(2, 2));
    QTest::mouseClick(form.tblReview->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(asked, (std::vector<int>{0, 1, 2}));

    // The next move makes the rows anew; the choice and its picture go.
    form.Draw(GivenAnalysis());
    QVERIFY(form.Picture->Picture().Image.isNull());
    QCOMPARE(form.Chart->Marked(), 3);
    QCOMPARE(asked.size(), std::size_t(3));
}

void TAnalysisDialogTest::ButtonsCallTheWindow() {
    TDlgAnalysis form;
    int saved = 0;
    int opened = 0;
    form.SetRecordCommands([&] { ++saved; }, [&] { ++opened; });
    form.show();
    QCOMPARE(form.cmdSave->text(), QStringLiteral("Save game record\u2026"));
    QCOMPARE(form.cmdOpen->text(), QStringLiteral("Open game record\u2026"));
    form.cmdSave->click();
    QCOMPARE(saved, 1);
    QCOMPARE(opened, 0);
    form.cmdOpen->click();
    QCOMPARE(opened, 1);
    form.cmdClose->click();
    QVERIFY(!form.isVisible());
}

void TAnalysisDialogTest::OpensBesideTheGame() {
    QWidget game;
    game.setFixedSize(492, 433);
    const QRect area = game.screen()->availableGeometry();
    game.move(area.topLeft());
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    TGameRecord record;
    record.InProgress = true;
    TDlgAnalysis form(&game);
    form.ShowAnalysis({&Solution, &record, std::nullopt, Names, {}});
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect expected(
        platform::FrameBeside(area, game.frameGeometry(), form.frameGeometry().size()),
        form.frameGeometry().size());
    QCOMPARE(form.frameGeometry(), expected);
    QCOMPARE(form.frameGeometry().top(), game.frameGeometry().top());
    if (area.width() >= game.frameGeometry().width() + form.frameGeometry().width()) {
        QVERIFY(!form.frameGeometry().intersects(game.frameGeometry()));
    }
}

// The keys the review uses stay with it; Enter on no chosen row and the keys no part of the
// window uses go to the game, and Escape closes the window.
void TAnalysisDialogTest::PassesUnusedKeysToTheGame() {
    TKeyedGame game;
    game.show();
    TDlgAnalysis form(&game);
    form.SetPictureSource([](int) { return TBoardPicture{}; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Draw(GivenAnalysis());
    form.tblReview->setFocus();
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::vector<int> Passed; // what the game has been given after the key
        int Row;                 // the review's current row after the key
    } cases[] = {
        {Qt::Key_Return, {}, {Qt::Key_Return}, -1},
        {Qt::Key_Down, {}, {Qt::Key_Return}, 0},
        {Qt::Key_Down, {}, {Qt::Key_Return}, 1},
        {Qt::Key_Return, {}, {Qt::Key_Return}, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, {Qt::Key_Return}, 1},
        {Qt::Key_Up, {}, {Qt::Key_Return}, 0},
        {Qt::Key_F10, Qt::ShiftModifier, {Qt::Key_Return, Qt::Key_F10}, 0},
        {Qt::Key_Menu, {}, {Qt::Key_Return, Qt::Key_F10, Qt::Key_Menu}, 0},
    };
    for (const auto& c : cases) {
        QTest::keyClick(form.tblReview, c.Key, c.Modifiers);
        QCOMPARE(game.Keys, c.Passed);
        QCOMPARE(form.tblReview->currentRow(), c.Row);
        QVERIFY(form.tblReview->hasFocus());
    }
    // Tab moves from cell to cell of the review; from a button, Enter is the game's again.
    QTest::keyClick(form.tblReview, Qt::Key_Tab);
    QVERIFY(form.tblReview->hasFocus());
    QCOMPARE(form.tblReview->currentColumn(), 1);
    QCOMPARE(game.Keys.size(), std::size_t(3));
    form.cmdOpen->setFocus();
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    QCOMPARE(game.Keys.back(), int(Qt::Key_Return));
    QCOMPARE(game.Keys.size(), std::size_t(4));
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(game.Keys.size(), std::size_t(4));
}

// A game of level 1 against level 4 on a seeded board, shown after half its moves as the window
// would show it: the chart holds the chances after each move so far, the bar those of the
// position, and the review marks the costly moves that level 1 made.
void TAnalysisDialogTest::AMidGameOfASeededBoard() {
    SetRandSeed(6);
    THeadlessGame headless(1, 4, "Alice", "Bob");
    TGameRecord game = headless.PlayGame(1);
    QVERIFY(game.Moves.size() >= 4);
    TExactSolution solution;
    solution.Solve(game.Board);
    const std::size_t half = game.Moves.size() / 2;
    const TMoveRecord next = game.Moves[half];
    game.Moves.resize(half);
    game.InProgress = true;
    uint8_t offered = 0;
    for (uint8_t n : next.Offered) {
        offered = static_cast<uint8_t>(offered | (1 << n));
    }
    TDlgAnalysis form;
    form.SetPictureSource([&](int move) { return MovePicture(game, move); });
    const std::set<int> againstTutor{0};
    form.ShowAnalysis({&solution, &game,
                       TAnalysisPosition{next.From[0], next.From[1], next.Player, offered}, Names,
                       againstTutor});
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Chart->Series().size(), half + 1);
    const TOutcomeChances now = solution.Chances(next.From[0], next.From[1], next.Player);
    QCOMPARE(form.Chart->Series().back().Win1, now.Win1);
    QVERIFY(form.Bar->accessibleDescription().startsWith(
        QStringLiteral("Alice ") + QString::fromStdString(PercentText(now.Win1))));
    QCOMPARE(form.tblReview->rowCount(), int(half));
    QVERIFY(form.lblOffered->text().contains(QStringLiteral("\u2014 best")));
    const TGameReview review = ReviewGame(game, solution);
    QVERIFY(std::any_of(review.Moves.begin(), review.Moves.end(),
                        [](const TMoveReview& m) { return m.Costly(); }));
    for (int row = 0; row < int(half); ++row) {
        const bool costly = review.Moves[row].Costly();
        QCOMPARE(form.tblReview->item(row, 0)->font().bold(), costly);
        QCOMPARE(
            Cell(*form.tblReview, row, 6),
            QString::fromStdString(FigureText(review.Moves[row].Luck, true, TObjective::Points)));
        QCOMPARE(Cell(*form.tblReview, row, 7).startsWith(QStringLiteral("! costly")), costly);
        QCOMPARE(Cell(*form.tblReview, row, 7).endsWith(QStringLiteral("against the tutor")),
                 row == 0);
    }
    // Scrolled to the latest move, every row in sight is whole, the top one too.
    QTableWidget& table = *form.tblReview;
    const int top = table.rowAt(0);
    const int last = table.rowCount() - 1;
    QCOMPARE(table.rowViewportPosition(top), 0);
    QVERIFY(table.rowViewportPosition(last) + table.rowHeight(last) <= table.viewport()->height());
    form.tblReview->selectRow(int(half) - 1);
    QVERIFY(!form.Picture->Picture().Image.isNull());
    // The board's picture is big enough to be read: some 240 by 190 pixels at the form's font.
    const int line = form.Picture->fontMetrics().lineSpacing();
    QVERIFY(form.Picture->height() >= 13 * line);
    QVERIFY(form.Picture->width() >= 16 * line);
}

namespace {

// The chart of series at a fixed size, as drawn.
QImage ChartPicture(std::vector<TOutcomeChances> series,
                    std::vector<TChancesChart::TMoveLuck> luck = {}) {
    TChancesChart chart(nullptr);
    chart.resize(480, 240);
    chart.SetSeries(std::move(series), std::move(luck), Names);
    return chart.grab().toImage();
}

// The rows of image's pixels of exactly colour, and how many there are.
std::vector<int> RowsOf(const QImage& image, const QColor& colour) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb()) {
                rows.push_back(y);
            }
        }
    }
    return rows;
}

// The distinct colours of the pixels in rect.
std::set<QRgb> Colours(const QImage& image, const QRect& rect) {
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

} // namespace

// A game that can only go on for ever fills the plot with the hatching of the bar's "endless",
// never with player 2's tint; one that player 2 wins is that tint, solid.
void TAnalysisDialogTest::ChartHatchesAGameThatNeverEnds() {
    const QRect middle(300, 110, 12, 12); // inside the plot, away from the lines and the mark
    const QImage endless = ChartPicture({{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}});
    const std::set<QRgb> hatched = Colours(endless, middle);
    QVERIFY2(hatched.size() >= 2, "the hatching has lines and gaps");
    for (QRgb c : hatched) {
        QVERIFY2(qRed(c) <= qBlue(c) + 8, "no red of player 2's tint");
    }
    const QImage lost = ChartPicture({{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}});
    const QRgb tint = lost.pixel(middle.topLeft());
    QVERIFY(qRed(tint) > qBlue(tint) + 8);
}

// The move numbers are centred under their ticks: at the plot's right end the last one still
// fits inside the chart with its spacing, however many digits it has.
void TAnalysisDialogTest::ChartShowsTheLastMoveNumberWhole() {
    for (int moves : {10, 100000}) {
        const QImage picture =
            ChartPicture(std::vector<TOutcomeChances>(moves + 1, {0.5, 0.5, 0, 0}));
        const QColor text = QWidget().palette().color(QPalette::WindowText);
        // The row of move numbers: the lowest rows but the one of "moves".
        const int line = QFontMetrics(QWidget().font()).lineSpacing();
        const QRect numbers(0, picture.height() - 2 * line, picture.width(), line);
        int right = -1;
        for (int y = numbers.top(); y <= numbers.bottom(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) < qGray(text.rgb()) + 100) {
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY2(right > picture.width() / 2, qPrintable(QString::number(right)));
        // A label cut at the edge has ink up to it; a whole one keeps its spacing clear.
        const int spacing = QFontMetrics(QWidget().font()).averageCharWidth();
        QVERIFY2(right < picture.width() - spacing, qPrintable(QString::number(right)));
    }
}

// Each move's luck is a bar in its player's colour, up where it favoured player 1 and down where
// it favoured player 2; a game without luck draws none.
void TAnalysisDialogTest::ChartMarksEachMovesLuck() {
    const std::vector<TOutcomeChances> series(3, {0.5, 0.5, 0, 0});
    const QColor red(190, 48, 38); // player 2's colour, drawn only by the luck bars
    QVERIFY(RowsOf(ChartPicture(series, {{1, 0}, {2, 0}}), red).empty());
    const std::vector<int> good = RowsOf(ChartPicture(series, {{1, 0}, {2, 10}}), red);
    const std::vector<int> bad = RowsOf(ChartPicture(series, {{1, 0}, {2, -10}}), red);
    QVERIFY(!good.empty());
    QCOMPARE(good.size(), bad.size());
    // Player 2's good luck hangs below the bad luck's bar, both over the plot.
    QVERIFY(good.front() > bad.back() - 1);
    QVERIFY(good.back() < 240 / 2);
}

QTEST_MAIN(TAnalysisDialogTest)
#include "AnalysisDialogTest.moc"
