#pragma once

#include <QObject>
#include <QRect>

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

    // The selected range in table columns and rows; the current cell when
    // nothing is selected.
    QRect selectedRange() const;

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

    StringGrid& grid_;
};

}  // namespace vt::ui
