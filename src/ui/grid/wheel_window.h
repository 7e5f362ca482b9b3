#pragma once

class QWheelEvent;

namespace vt::ui {

class StringGrid;

// The wheel at the end of the vertical scroll bar, over a table too large to
// show whole: the window of rows moves on by up to half its rows, the rows in
// view staying in view, and the current cell stays on its table cell while it
// is in the window. False when the wheel is left to scroll the view.
bool wheelMovesWindow(StringGrid& grid, const QWheelEvent& event);

}  // namespace vt::ui
