#pragma once

#include <QPoint>
#include <QTableView>

#include <optional>

#include "table/cell_table.h"
#include "table/table_edits.h"
#include "ui/grid/frozen_columns.h"
#include "ui/grid/user_place.h"

namespace vt::ui {

class CellDelegate;
class CellEditor;
class CellTableModel;
class HeaderRow;

// The grid view of the cell table: the header row as the horizontal header
// (while the table has one), no row header, every row 15 pixels high, column
// widths taken from the table. Editing and moving follow the grid the users
// of this program know: see keyPressEvent and mousePressEvent (editing in
// place, string_grid_editing.cpp) and moveTarget.
class StringGrid : public QTableView {
    Q_OBJECT

public:
    enum class EditorStart { CaretAtEnd, SelectAll };

    // The grid over the table of `edits`; what the user types becomes edits.
    explicit StringGrid(TableEdits& edits, QWidget* parent = nullptr);

    CellTable& table() const { return table_; }
    TableEdits& edits() const { return edits_; }
    CellTableModel* cellModel() const { return model_; }
    HeaderRow* headerRow() const { return header_; }

    // The current cell as (column, row) of the table.
    QPoint currentCell() const;
    CellEditor* editor() const;
    bool editorOpen() const { return editor() != nullptr; }

    // Opens the editor on the current cell (if it is not open yet).
    void openEditor(EditorStart start);
    // Stores the editor's text into its cell once more and closes it.
    void closeEditorAndStore();
    // Makes the cell current (closing the editor first), with the selection
    // on it alone, and scrolls it into view. Cells outside the data rows and
    // columns are brought within them.
    void goToCell(int col, int row);
    // Goes to the cell as goToCell does; a row the filter hides is first
    // asked to be shown (rowFilteredOut), as a command aimed at one cell
    // (go to a row, a difference, a match) means to show it.
    void revealCell(int col, int row);
    // Selects the cells of `range` (table columns and rows), with its top-left
    // cell current.
    void selectRange(const QRect& range);
    // While on, the current cell is framed also when the grid has not the
    // focus: the find bar keeps the focus while it moves the current cell.
    void setCurrentCellMarked(bool marked);
    // Puts the current cell, the selection and the scroll position back where
    // they were before the last load, brought within the table as it is now.
    void restorePlace();

    // Columns 0..count-1 stay in view while the grid scrolls sideways (0:
    // none); see FrozenColumns.
    void freezeColumns(int count);
    int frozenColumns() const { return frozen_.count(); }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // Typed or pasted text that no cell can hold was refused, and why.
    void inputRefused(const QString& message);
    // revealCell aims at table row `row`, which the filter hides.
    void rowFilteredOut(int row);
    // The window over a large table moved (see CellTableModel).
    void windowChanged();

protected:
    // Ctrl+arrows go to the first or last row or column; with Shift they
    // extend the selection there, as Ctrl+Shift+Home and Ctrl+Shift+End do.
    // Left and right cross the border of frozen columns.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    // Both keep selectionStart_ on the cell the selection grows from.
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void rememberCurrent();
    void rememberPlace();
    // The anchor that Shift+movement keys select from becomes the current
    // cell, the selection staying as it is.
    void anchorAtCurrent();
    void countsChanged(const vt::Shape& from, const vt::Shape& to);
    void tableWasReset(const ResetSummary& summary);
    // Makes the table cell current, moving the window to it first.
    void placeCurrent(int col, int row, bool scroll);
    void windowMoved(bool columnsMoved);
    // Where a movement key goes, in table columns and shown rows (see
    // CellTableModel::shownRowCount); nothing for other keys.
    std::optional<QPoint> targetOf(CursorAction action, Qt::KeyboardModifiers modifiers,
                                   const QModelIndex& current) const;
    static int keyOf(CursorAction action);
    void toTopLeft();
    // Column widths (string_grid_widths.cpp).
    void applyWidths();
    // The widest a column is drawn, given how many columns the view has.
    int widestColumn() const;
    // The header section of a table column: its width and the grid line.
    int sectionSizeOf(int tableColumn) const;
    void showHeaderRow();
    void borderDragged(int section, int distance);
    void connectEditor(CellEditor* editor);
    void editorMove(int key, Qt::KeyboardModifiers modifiers);
    void editorLeave(bool forward);

    TableEdits& edits_;
    CellTable& table_;
    CellTableModel* model_;
    HeaderRow* header_;
    CellDelegate* delegate_;
    UserPlace place_;
    // The cell that Shift+arrows and Shift+click select from: the current
    // cell, unless a key or the mouse has since extended the selection.
    QPersistentModelIndex selectionStart_;
    // What a placing of the current cell without a key or a click does to the
    // selection (selectionCommand).
    QItemSelectionModel::SelectionFlags placing_ = QItemSelectionModel::ClearAndSelect;
    bool currentMarked_ = false;
    FrozenColumns frozen_;
    bool placingScrollBars_ = false;
};

}  // namespace vt::ui
