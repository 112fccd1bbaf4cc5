// The list of the games of a record, to choose the one the Analysis window shows: each with its
// number, the players' names and how it ended. Modal, run through the dialog seam.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

class TDlgChooseGame : public QDialog {
public:
    // One line of the list.
    struct TEntry {
        int Number = 0;
        std::string Names; // "Ann against Bob"
        std::string Result;
    };

    TDlgChooseGame(const QString& fileName, const std::vector<TEntry>& games, QWidget* parent);
    // The index of the chosen game in the list; the last one is chosen at first.
    int Chosen() const;

    QListWidget* lstGames;
};
