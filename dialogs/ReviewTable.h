// The review's table in the Analysis window: it moves between rows with the arrows and chooses
// one with a click, and lets every key that types text (the game's 1, 2 and H) go on to the
// window instead of searching its rows for it.
#pragma once

#include <QTableWidget>

class TReviewTable : public QTableWidget {
public:
    TReviewTable(int rows, int columns, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
