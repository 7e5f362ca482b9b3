#pragma once

#include <QRect>
#include <QSize>

namespace vt::ui {

// The grid's top-left corner in the client area, with nothing above it.
constexpr int kGridLeft = 8;
constexpr int kGridTop = 32;

// What the main window's grid shares its client area with.
struct GridNeighbours {
    // The filter bar's height while it is shown above the grid, else 0.
    int filterBarHeight = 0;
    // While a panel is docked to the window: the client area left to the
    // grid and the status bar, and the status bar's height.
    bool panelDocked = false;
    QSize client;
    int statusHeight = 0;
};

// Where the grid goes in the client area of a main window of `outer` size,
// frame included: a fixed margin from the outer size, under the filter bar,
// and within what a docked panel leaves.
QRect gridGeometry(QSize outer, const GridNeighbours& neighbours);

}  // namespace vt::ui
