#include "ui/windows/grid_room.h"

#include <algorithm>

namespace vt::ui {

namespace {

// The grid ends this far inside the window's outer right and bottom edges.
constexpr int kGridWidthMargin = 20;
constexpr int kGridHeightMargin = 90;

}  // namespace

QRect gridGeometry(QSize outer, const GridNeighbours& neighbours)
{
    int width = outer.width() - kGridWidthMargin;
    int height = outer.height() - kGridHeightMargin;
    const int top = kGridTop + neighbours.filterBarHeight;
    height -= neighbours.filterBarHeight;
    // A docked panel takes room from the client area; the grid then ends
    // where the room does, above the status bar.
    if (neighbours.panelDocked) {
        width = std::min(width, neighbours.client.width() - kGridLeft);
        height = std::min(height, neighbours.client.height() - top - neighbours.statusHeight);
    }
    return QRect(kGridLeft, top, std::max(0, width), std::max(0, height));
}

}  // namespace vt::ui
