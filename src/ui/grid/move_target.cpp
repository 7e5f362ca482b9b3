/*
 * Works out a movement key's target cell by arithmetic alone, keeping no state; the Ctrl switch
 * returns in every case, so the second one handles only keys without Ctrl.
 */
#include "ui/grid/move_target.h"

#include <algorithm>

namespace vt::ui {

std::optional<QPoint> moveTarget(int key, Qt::KeyboardModifiers modifiers, QPoint cell, QSize cells, int page)
{
    const int col = cell.x();
    const int row = cell.y();
    const int lastCol = cells.width() - 1;
    // The grid needs at least one row and one column: with no rows this is -1, and Down would
    // return row -1.
    const int lastRow = cells.height() - 1;
    // Only Ctrl is looked at, so Shift+Down gives the same target as Down.
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Up:
            return QPoint(col, 0);
        case Qt::Key_Down:
            return QPoint(col, lastRow);
        case Qt::Key_Left:
            return QPoint(0, row);
        case Qt::Key_Right:
            return QPoint(lastCol, row);
        case Qt::Key_Home:
            return QPoint(0, 0);
        case Qt::Key_End:
            return QPoint(lastCol, lastRow);
        default:
            return std::nullopt;
        }
    }
    switch (key) {
    case Qt::Key_Up:
        return QPoint(col, std::max(row - 1, 0));
    case Qt::Key_Down:
        return QPoint(col, std::min(row + 1, lastRow));
    case Qt::Key_PageUp:
        // From row 5 with a page of 20, this stops at row 0.
        return QPoint(col, std::max(row - page, 0));
    case Qt::Key_PageDown:
        return QPoint(col, std::min(row + page, lastRow));
    case Qt::Key_Left:
        return QPoint(std::max(col - 1, 0), row);
    case Qt::Key_Right:
        return QPoint(std::min(col + 1, lastCol), row);
    case Qt::Key_Home:
        return QPoint(0, row);
    case Qt::Key_End:
        return QPoint(lastCol, row);
    default:
        return std::nullopt;
    }
}

}  // namespace vt::ui
