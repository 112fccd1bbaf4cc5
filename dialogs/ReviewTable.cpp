#include "dialogs/ReviewTable.h"

#include <QKeyEvent>

TReviewTable::TReviewTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {}

void TReviewTable::keyPressEvent(QKeyEvent* event) {
    // A key with printable text and no command modifier is the game's, never a search of the rows;
    // Space stays the table's, as in any list.
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && event->key() != Qt::Key_Space &&
                       (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (typed) {
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
