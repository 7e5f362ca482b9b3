#pragma once

#include <QObject>
#include <QRect>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_writes.h"

class QAction;
class QMenu;
class QPoint;

namespace vt::ui {

class StringGrid;

// The commands that act on the grid's cells as a range: cut, copy, paste and
// clear through the clipboard as tab-separated text, select all, insert a row
// above the current one, delete the selected rows, and go to a row. Each
// change is one undoable step of the table's edits. The shortcuts act while
// the grid has the focus; an open cell editor keeps its own.
class GridCommands : public QObject {
    Q_OBJECT

public:
    explicit GridCommands(StringGrid& grid, QObject* parent = nullptr);

    void cut();
    void copy();
    void paste();
    void clear();
    void selectAll();
    void insertRow();
    void deleteRows();
    // Asks for a row number and goes there.
    void goToRow();

    // The selected range in table columns and rows (from the first selected
    // row's to the last's, which a filtered view does not all show); the
    // current cell when nothing is selected.
    QRect selectedRange() const;

    // The name of the shown table's file, for the progress box of a long
    // paste.
    void setTableName(std::function<QString()> name) { tableName_ = std::move(name); }

    // Add the commands to a menu, in their order.
    void addClipboardActions(QMenu* menu) const;
    void addRowActions(QMenu* menu) const;

    QAction* CutAction;
    QAction* CopyAction;
    QAction* PasteAction;
    QAction* ClearAction;
    QAction* SelectAllAction;
    QAction* InsertRowAction;
    QAction* DeleteRowsAction;
    QAction* GoToRowAction;

signals:
    // Input that no cell can hold was refused, and why.
    void refused(const QString& message);

private:
    QAction* addAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                       void (GridCommands::*handler)());
    void showContextMenu(const QPoint& at);
    // The selected range in table columns and shown rows (the grid's rows
    // counted from the first row the filter shows, past the window's start;
    // see CellTableModel::shownRowCount); the current cell when nothing is
    // selected, and nothing when no row is shown.
    QRect selectedViewRange() const;
    // The table row of a shown row; rows past the last one shown are the
    // rows the table would grow by at its bottom.
    int tableRowOf(int viewRow) const;
    // A range of grid rows as table rows, from the first one's to the last's.
    QRect tableRange(const QRect& viewRange) const;
    // Every cell of the range (grid rows) set to the same text: a clear, or
    // one value pasted over a larger selection.
    CellWrites fill(const QRect& viewRange, std::string_view text) const;

    StringGrid& grid_;
    std::function<QString()> tableName_;
};

}  // namespace vt::ui
