// The statistics dialog: a table of how each person has done against each computer level and
// against other people, below it how each person has played in the games reviewed against
// perfect play, and a button that clears them once the player has confirmed it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TStatistics;

class TDlgStatistics : public QDialog {
public:
    // The statistics are the window's; the dialog shows them as they are when it is made (it is
    // made for each showing) and may clear them.
    TDlgStatistics(QWidget* parent, TStatistics& statistics);

    // Shows the dialog modally (through the platform's modal seam).
    int Execute();

    // Event handler of the clear button: asks first, then clears the statistics and the table.
    void cmdClearClick();

    // The columns of the table, left to right.
    static const QStringList& ColumnTitles();
    static const QStringList& PlayColumnTitles();

    QTableWidget* tblStatistics;
    QTableWidget* tblPlay; // hidden while no game was reviewed
    QLabel* lblEmpty;      // shown in place of the table while there are no rows
    QPushButton* cmdClear;
    QPushButton* cmdClose;

private:
    void FillTable();
    TStatistics& Statistics;
};
