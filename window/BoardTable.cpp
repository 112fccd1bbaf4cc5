/*
 * Presents the board to assistive technology as a table whose cells are made on demand. Each
 * lookup, whether by child index, by row and column or by screen point, ends in CellOf, which
 * creates a square's cell at the first request and returns the same one afterwards. Cells store no
 * game state: their text and rectangle are worked out from the form at each query, so a move needs
 * no update here.
 */
#include "window/BoardTable.h"

#include "game/BoardGeometry.h"
#include "game/Rules.h"
#include "platform/qt/SurfaceWidget.h"
#include "window/Main2.h"

using namespace platform;

namespace {

// Takes a point in the paint box's own coordinates; accessible rectangles have to be in screen
// coordinates.
QRect ScreenRect(const TFormPelta2& form, TPoint topLeft, int width, int height) {
    return QRect(form.pbxPelta->mapToGlobal(QPoint(topLeft.X, topLeft.Y)), QSize(width, height));
}

} // namespace

// One square of the board.
class TSquareCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // Holds the table by reference, so a cell must not outlive it; the table's destructor sees to
    // that.
    TSquareCell(TBoardTable& table, TPoint square) : Table(table), Square(square) {}

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Table.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &Table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromStdString(Table.Form().SquareText(Square))
                                      : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        return ScreenRect(Table.Form(), PiecePoint(Square), PieceBoxSize, PieceBoxSize);
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override { return {}; }
    // The cast to the second base matters: that base has its own address within the object, and
    // the toolkit reads the void pointer back as exactly that type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Squares count from 1, table columns and rows from 0.
    int columnIndex() const override { return Square.X - 1; }
    int rowIndex() const override { return Square.Y - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return &Table; }

private:
    TBoardTable& Table;
    TPoint Square;
};

TBoardTable::TBoardTable(QAccessibleInterface& board, TFormPelta2& form)
    : Board(board), GameForm(form) {}

TBoardTable::~TBoardTable() {
    // Slots of squares never asked for are still null.
    for (TSquareCell* cell : Cells) {
        if (cell != nullptr) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
        }
    }
}

QAccessibleInterface* TBoardTable::CellOf(TPoint square) const {
    if (!IsOnBoard(square)) {
        return nullptr;
    }
    // A reference to the slot, so that the new cell is stored for later calls. Lane 3 of row 2
    // gives (2 - 1) * 8 + 3 - 1 = 10.
    TSquareCell*& cell = Cells[size_t((square.Y - 1) * LaneCount + square.X - 1)];
    if (cell == nullptr) {
        cell = new TSquareCell(*const_cast<TBoardTable*>(this), square);
        QAccessible::registerAccessibleInterface(cell);
    }
    return cell;
}

QAccessibleInterface* TBoardTable::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // The inverse of the index in CellOf: 10 gives lane 10 % 8 + 1 = 3 and row 10 / 8 + 1 = 2.
    return CellOf(Point(index % LaneCount + 1, index / LaneCount + 1));
}

int TBoardTable::childCount() const {
    return LaneCount * RowCount;
}

// Compares pointers only, so it creates no cells; a foreign or null child gives -1.
int TBoardTable::indexOfChild(const QAccessibleInterface* child) const {
    for (size_t k = 0; k < Cells.size(); ++k) {
        if (Cells[k] != nullptr && Cells[k] == child) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Creates cells as it searches, up to the one hit; a point within no cell's rectangle gives null.
QAccessibleInterface* TBoardTable::childAt(int x, int y) const {
    for (int k = 0; k < childCount(); ++k) {
        QAccessibleInterface* cell = child(k);
        if (cell->rect().contains(x, y)) {
            return cell;
        }
    }
    return nullptr;
}

QString TBoardTable::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? QStringLiteral("Board") : QString();
}

QRect TBoardTable::rect() const {
    const TRect r = BoardFrameRect;
    return ScreenRect(GameForm, Point(r.Left, r.Top), r.Right - r.Left, r.Bottom - r.Top);
}

void* TBoardTable::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                               : nullptr;
}

// Row comes first here but X is the lane; indices outside the table give null through CellOf.
QAccessibleInterface* TBoardTable::cellAt(int row, int column) const {
    return CellOf(Point(column + 1, row + 1));
}

QString TBoardTable::columnDescription(int column) const {
    return QStringLiteral("lane %1").arg(column + 1);
}

QString TBoardTable::rowDescription(int row) const {
    return QStringLiteral("row %1").arg(row + 1);
}

int TBoardTable::columnCount() const {
    return LaneCount;
}

int TBoardTable::rowCount() const {
    return RowCount;
}
