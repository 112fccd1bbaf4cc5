/*
 * Shows the counted games in one table and, below it, how well each person played, in a modal
 * dialog of fixed layout. The constructor builds the controls once; FillTable then reads the rows
 * from Statistics, fills both tables, divides the height between them and decides what is visible.
 * Clearing asks first, empties Statistics and runs FillTable again, so the display comes from the
 * same path each time. Statistics is held by reference and must outlive the dialog.
 */
#include "dialogs/Statistics.h"

#include "dialogs/FormStyle.h"
#include "game/Levels.h"
#include "platform/qt/Dialogs.h"
#include "records/Rating.h"
#include "statistics/Statistics.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int ClientWidth = 720;
constexpr int ClientHeight = 420;
constexpr int Margin = 8;
// 420 - 48 = 372, which leaves 11 pixels above the buttons, whose top is at 420 - 37 = 383.
constexpr int TablesBottom = ClientHeight - 48; // above the buttons

// The flags leave out editing. The cell has no owner until setItem hands it to a table, which then
// deletes it.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// Who a row's games were played against.
QString AgainstText(uint8_t level) {
    // Level 0 stands for a person and has its own word here; only computer levels go to
    // LevelWords.
    return level == 0 ? QStringLiteral("person") : QString::fromStdString(LevelWords(level));
}

} // namespace

TDlgStatistics::TDlgStatistics(QWidget* parent, TStatistics& statistics)
    : QDialog(parent), Statistics(statistics) {
    setObjectName(QStringLiteral("DlgStatistics"));
    setWindowTitle(QStringLiteral("Pelta Statistics"));
    setFont(SansFont(12));
    PlaceForm(*this, ClientWidth, ClientHeight);

    // The column count comes from the titles, so a new title adds a column, which FillTable must
    // then fill.
    tblStatistics = new QTableWidget(0, static_cast<int>(ColumnTitles().size()), this);
    tblStatistics->setObjectName(QStringLiteral("tblStatistics"));
    tblStatistics->setGeometry(Margin, Margin, ClientWidth - 2 * Margin, TablesBottom - Margin);
    tblStatistics->setHorizontalHeaderLabels(ColumnTitles());
    // The name takes what the numbers leave.
    QHeaderView* header = tblStatistics->horizontalHeader();
    // This call sets every column, so the exception for column 0 has to follow it.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    // How each person has played, below: only where games were reviewed against perfect play.
    tblPlay = new QTableWidget(0, static_cast<int>(PlayColumnTitles().size()), this);
    tblPlay->setObjectName(QStringLiteral("tblPlay"));
    tblPlay->setAccessibleName(QStringLiteral("How each person has played"));
    tblPlay->setHorizontalHeaderLabels(PlayColumnTitles());
    // One tip for each play column, in the order of PlayColumnTitles, with none for the name. The
    // loop below indexes this list by column, so a new column needs its tip here too.
    const QStringList tips{
        QString(),
        QStringLiteral("Games reviewed against perfect play"),
        QStringLiteral("Choices between two offered step counts"),
        QStringLiteral("The points each choice gave away against the best one, on average"),
        QStringLiteral("How much better than the average offer the offers were, per game"),
        QStringLiteral("The level of play of the last 10 games, with its 95 % range"),
        QStringLiteral("The level of play of every game, with its 95 % range"),
    };
    for (int column = 0; column < tblPlay->columnCount(); ++column) {
        // A header item exists only once its label has been set, so the labels must come before
        // this loop.
        tblPlay->horizontalHeaderItem(column)->setToolTip(tips[column]);
    }
    // Tab leaves a table for the next; the arrow keys move between its rows.
    for (QTableWidget* table : {tblStatistics, tblPlay}) {
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Each row stays one line high, and text too long for its column is cut short.
        table->setWordWrap(false);
        table->setTabKeyNavigation(false);
    }
    QHeaderView* playHeader = tblPlay->horizontalHeader();
    playHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
    playHeader->setSectionResizeMode(0, QHeaderView::Stretch);

    lblEmpty = new QLabel(QStringLiteral("No finished games have been counted yet."), this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    // Lies exactly where the results table was placed above; FillTable shows one of the two and
    // hides the other.
    lblEmpty->setGeometry(tblStatistics->geometry());
    lblEmpty->setAlignment(Qt::AlignCenter);

    cmdClear = new QPushButton(QStringLiteral("Clear statistics\u2026"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setGeometry(Margin, ClientHeight - 37, 140, 29);
    // Enter presses it while it has the focus, as Space does; elsewhere Enter closes.
    cmdClear->setAutoDefault(true);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(); });

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(ClientWidth - 90, ClientHeight - 37, 82, 29);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // Needs all the controls, as it also sets the visibility of the label and the state of the
    // Clear button.
    FillTable();
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Its order must match the cells FillTable writes: two texts, then six numbers.
const QStringList& TDlgStatistics::ColumnTitles() {
    static const QStringList titles{QStringLiteral("Name"),       QStringLiteral("Against"),
                                    QStringLiteral("Games"),      QStringLiteral("Wins"),
                                    QStringLiteral("Draws"),      QStringLiteral("Losses"),
                                    QStringLiteral("Points for"), QStringLiteral("Points against")};
    return titles;
}

// The order must match the cells array in FillTable, and the columns counted as words there depend
// on it too.
const QStringList& TDlgStatistics::PlayColumnTitles() {
    static const QStringList titles{
        QStringLiteral("Name"),          QStringLiteral("Games"),
        QStringLiteral("Choices"),       QStringLiteral("Lost per choice"),
        QStringLiteral("Luck per game"), QStringLiteral("Last 10 games"),
        QStringLiteral("All games"),
    };
    return titles;
}

int TDlgStatistics::Execute() {
    return platform::ShowModal(*this);
}

// Can run again at any time: the row counts are set anew, which drops surplus rows, and setItem
// replaces the cells that remain.
void TDlgStatistics::FillTable() {
    const std::vector<TStatisticsRow> rows = Statistics.Rows();
    tblStatistics->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TStatisticsRow& row = rows[static_cast<size_t>(r)];
        const QString against = AgainstText(row.Level);
        tblStatistics->setItem(r, 0, Cell(QString::fromStdString(row.Name), Qt::AlignLeft));
        tblStatistics->setItem(r, 1, Cell(against, Qt::AlignLeft));
        // In the order of the titles after the two texts: games, at index 0, go to column 2 and
        // points against, at index 5, to column 7.
        const uint32_t numbers[] = {row.Games,  row.Wins,      row.Draws,
                                    row.Losses, row.PointsFor, row.PointsAgainst};
        for (int c = 0; c < static_cast<int>(std::size(numbers)); ++c) {
            tblStatistics->setItem(r, 2 + c, Cell(QString::number(numbers[c]), Qt::AlignRight));
        }
    }
    const std::vector<TPlayRow> play = Statistics.PlayRows().Rows();
    tblPlay->setRowCount(static_cast<int>(play.size()));
    for (int r = 0; r < static_cast<int>(play.size()); ++r) {
        const TPlayRow& row = play[static_cast<size_t>(r)];
        const auto perChoice = [](const TChoiceTally& t) {
            // Without a choice there is no average, so a dash stands in for a division by zero; 12
            // points lost over 4 choices give "3.0".
            return t.Choices == 0 ? QStringLiteral("\u2014")
                                  : QString::number(t.Lost / t.Choices, 'f', 1);
        };
        const auto rating = [](const TChoiceTally& t) {
            return QString::fromStdString(RatingText(RatePlay(t)));
        };
        // One text for each play column, from left to right. The two ratings differ only in their
        // tally: the recent choices first, then all of them.
        const QString cells[] = {
            QString::fromStdString(row.Name),
            QString::number(row.Games),
            QString::number(row.Choices.Choices),
            perChoice(row.Choices),
            QString::number(row.Luck / row.Games, 'f', 1),
            rating(row.RecentChoices()),
            rating(row.Choices),
        };
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            // The name in column 0 and the ratings in columns 5 and 6 are read as text and align
            // left; columns 1 to 4 hold plain numbers and align right.
            const bool words = c == 0 || c >= 5;
            QTableWidgetItem* cell = Cell(cells[c], words ? Qt::AlignLeft : Qt::AlignRight);
            if (words) {
                cell->setToolTip(cells[c]); // whole where the column cuts it short
            }
            tblPlay->setItem(r, c, cell);
        }
    }
    // The results above, the play below where there is any.
    const int height = TablesBottom - Margin;
    // The full height is 372 - 8 = 364. With play rows the results take 182; the play table then
    // starts at 8 + 182 + 8 = 198 and is 364 - 182 - 8 = 174 high, so it ends at 372 again.
    // Without them the results take all 364 and the play table is hidden.
    const int resultsHeight = play.empty() ? height : height / 2;
    tblStatistics->setGeometry(Margin, Margin, ClientWidth - 2 * Margin, resultsHeight);
    tblPlay->setGeometry(Margin, Margin + resultsHeight + Margin, ClientWidth - 2 * Margin,
                         height - resultsHeight - Margin);
    tblPlay->setVisible(!play.empty());
    const bool empty = rows.empty();
    tblStatistics->setVisible(!empty);
    lblEmpty->setVisible(empty);
    // Clearing is offered only while there are result rows.
    cmdClear->setEnabled(!empty);
}

void TDlgStatistics::cmdClearClick() {
    // No is the default: Enter pressed out of habit keeps what cannot be brought back.
    const int answer = platform::MessageBox(
        "Clear the statistics of every player? This cannot be undone.", "Pelta",
        platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    // Whatever is not a clear Yes leaves the statistics as they are.
    if (answer != platform::IDYES) {
        return;
    }
    Statistics.Clear();
    // Reads the emptied statistics back, which also brings up the notice and disables the Clear
    // button once no rows are left.
    FillTable();
}
