/*
 * Turns a wheel step at either end of the scroll bar into a move of the row window, then puts the
 * bar and the current cell back on the same table rows.
 */
#include "ui/grid/wheel_window.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

bool wheelMovesWindow(StringGrid& grid, const QWheelEvent& event)
{
    CellTableModel* model = grid.cellModel();
    QScrollBar* bar = grid.verticalScrollBar();
    const int delta = event.angleDelta().y();
    const bool down = delta < 0 && bar->value() == bar->maximum();
    const bool up = delta > 0 && bar->value() == bar->minimum();
    if (!model->rowsWindowed() || (event.modifiers() & Qt::ControlModifier) || !(down || up))
        return false;
    const QPoint was = grid.currentCell();
    const int before = model->windowRow();
    // Half the window, but no row in view leaves it.
    const int firstShown = std::max(grid.rowAt(0), 0);
    // rowAt() gives -1 where the rows end above the viewport's bottom.
    int lastShown = grid.rowAt(grid.viewport()->height() - 1);
    if (lastShown < 0)
        lastShown = model->rowCount() - 1;
    const int half = model->rowCount() / 2;
    // In a 40-row window with row 15 on top, down moves 15, not 20, and that row becomes row 0.
    const int step = down ? std::min(half, firstShown) : -std::min(half, model->rowCount() - 1 - lastShown);
    if (step != 0)
        grid.closeEditorAndStore();  // its index would show another cell
    if (step == 0 || !model->moveWindowRows(step))
        return false;
    const int unit = grid.verticalScrollMode() == QAbstractItemView::ScrollPerPixel
        ? grid.verticalHeader()->defaultSectionSize()
        : 1;
    // The shift is measured, since the window may move less than `step` near the table's end.
    bar->setValue(bar->value() - (model->windowRow() - before) * unit);
    // A cell that has left the window gives an invalid index; the top row in view then becomes
    // current.
    const QModelIndex kept = model->indexOfCell(was.x(), was.y());
    const QModelIndex top = model->index(std::max(grid.rowAt(0), 0), std::max(grid.currentIndex().column(), 0));
    grid.setCurrentIndex(kept.isValid() ? kept : top);
    return true;
}

}  // namespace vt::ui
