#pragma once

#include <QPoint>
#include <QRect>

#include "table/cell_table.h"

namespace vt::ui {

// Where the user was in the grid: the current cell, the cell Shift+arrows
// select from, the selected range (table columns and rows), the scroll bars
// and the start of the window over a large table, which they count from.
struct Place {
    QPoint current;
    QPoint anchor;
    QRect selection;
    int hScroll = 0;
    int vScroll = 0;
    int windowRow = 0;
    int windowColumn = 0;
};

// The grid's one memory of the user's place, taken before the counts change
// (the current cell alone) and before every reset of the view (all of it),
// and brought within the table as it is afterwards.
class UserPlace {
public:
    void rememberCell(QPoint current) { place_.current = current; }
    void remember(const Place& place) { place_ = place; }

    // The current cell remembered last.
    QPoint cell() const { return place_.current; }
    // The place remembered last, its cells moved within the data rows and
    // columns of `now`.
    Place within(const vt::Shape& now) const;

private:
    Place place_;
};

}  // namespace vt::ui
