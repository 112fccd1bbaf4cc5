// The board's 8 × 7 squares as an accessible table, so that a screen reader's own table reading
// works on it: a row a board row, a column a lane, each cell named with its square's colour,
// valves and piece.
#pragma once

#include "platform/core/Types.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <array>

class TFormPelta2;
class TSquareCell;

class TBoardTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    // A child of board (the paint box's interface) for the form's board.
    TBoardTable(QAccessibleInterface& board, TFormPelta2& form);
    ~TBoardTable() override;
    TBoardTable(const TBoardTable&) = delete;
    TBoardTable& operator=(const TBoardTable&) = delete;

    TFormPelta2& Form() const { return GameForm; }
    // The cell of a square on the board, null off it.
    QAccessibleInterface* CellOf(platform::TPoint square) const;

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Board.window(); }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override { return &Board; }
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QAccessibleInterface& Board;
    TFormPelta2& GameForm;
    // Row-major: index (row − 1) × 8 + lane − 1. The toolkit's cache holds them; the table
    // deletes them.
    mutable std::array<TSquareCell*, 56> Cells{};
};
