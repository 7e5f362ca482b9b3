#pragma once

#include <optional>

#include <QPoint>
#include <QSize>

namespace vt::ui {

// Where a movement key (Qt::Key_Up, _Down, _Left, _Right, _Home, _End,
// _PageUp, _PageDown) takes the current cell of a grid of `cells` (columns
// × rows), from `cell` (column, row); `page` rows for Page Up and Page Down.
// Ctrl+arrows go to the first or last row or column, Ctrl+Home and Ctrl+End
// to the first and the last cell; without Ctrl a move stops at the edge.
// Nothing for other keys, and for Ctrl with the page keys.
std::optional<QPoint> moveTarget(int key, Qt::KeyboardModifiers modifiers, QPoint cell, QSize cells, int page);

}  // namespace vt::ui
