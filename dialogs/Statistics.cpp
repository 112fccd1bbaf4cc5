#include "dialogs/Statistics.h"

#include "dialogs/FormStyle.h"
#include "game/Levels.h"
#include "platform/qt/Dialogs.h"
#include "statistics/Statistics.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int ClientWidth = 560;
constexpr int ClientHeight = 300;

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// Who a row's games were played against.
QString AgainstText(uint8_t level) {
    return level == 0 ? QStringLiteral("person") : QString::fromStdString(LevelWords(level));
}

} // namespace

TDlgStatistics::TDlgStatistics(QWidget* parent, TStatistics& statistics)
    : QDialog(parent), Statistics(statistics) {
    setObjectName(QStringLiteral("DlgStatistics"));
    setWindowTitle(QStringLiteral("Pelta Statistics"));
    setFont(SansFont(12));
    PlaceForm(*this, ClientWidth, ClientHeight);

    tblStatistics = new QTableWidget(0, static_cast<int>(ColumnTitles().size()), this);
    tblStatistics->setObjectName(QStringLiteral("tblStatistics"));
    tblStatistics->setGeometry(8, 8, ClientWidth - 16, ClientHeight - 56);
    tblStatistics->setHorizontalHeaderLabels(ColumnTitles());
    tblStatistics->verticalHeader()->hide();
    tblStatistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblStatistics->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblStatistics->setWordWrap(false);
    // Tab leaves the table for the buttons; the arrow keys move between its rows.
    tblStatistics->setTabKeyNavigation(false);
    // The name takes what the numbers leave.
    QHeaderView* header = tblStatistics->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    lblEmpty = new QLabel(QStringLiteral("No finished games have been counted yet."), this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setGeometry(tblStatistics->geometry());
    lblEmpty->setAlignment(Qt::AlignCenter);

    cmdClear = new QPushButton(QStringLiteral("Clear statistics\u2026"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setGeometry(8, ClientHeight - 37, 140, 29);
    // Enter presses it while it has the focus, as Space does; elsewhere Enter closes.
    cmdClear->setAutoDefault(true);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(); });

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(ClientWidth - 90, ClientHeight - 37, 82, 29);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    FillTable();
}

const QStringList& TDlgStatistics::ColumnTitles() {
    static const QStringList titles{QStringLiteral("Name"),       QStringLiteral("Against"),
                                    QStringLiteral("Games"),      QStringLiteral("Wins"),
                                    QStringLiteral("Draws"),      QStringLiteral("Losses"),
                                    QStringLiteral("Points for"), QStringLiteral("Points against")};
    return titles;
}

int TDlgStatistics::Execute() {
    return platform::ShowModal(*this);
}

void TDlgStatistics::FillTable() {
    const std::vector<TStatisticsRow> rows = Statistics.Rows();
    tblStatistics->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TStatisticsRow& row = rows[static_cast<size_t>(r)];
        const QString against = AgainstText(row.Level);
        tblStatistics->setItem(r, 0, Cell(QString::fromStdString(row.Name), Qt::AlignLeft));
        tblStatistics->setItem(r, 1, Cell(against, Qt::AlignLeft));
        const uint32_t numbers[] = {row.Games,  row.Wins,      row.Draws,
                                    row.Losses, row.PointsFor, row.PointsAgainst};
        for (int c = 0; c < static_cast<int>(std::size(numbers)); ++c) {
            tblStatistics->setItem(r, 2 + c, Cell(QString::number(numbers[c]), Qt::AlignRight));
        }
    }
    const bool empty = rows.empty();
    tblStatistics->setVisible(!empty);
    lblEmpty->setVisible(empty);
    cmdClear->setEnabled(!empty);
}

void TDlgStatistics::cmdClearClick() {
    // No is the default: Enter pressed out of habit keeps what cannot be brought back.
    const int answer = platform::MessageBox(
        "Clear the statistics of every player? This cannot be undone.", "Pelta",
        platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    if (answer != platform::IDYES) {
        return;
    }
    Statistics.Clear();
    FillTable();
}
