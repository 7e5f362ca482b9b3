/*
 * Fits the remembered place to the table's present size, leaving the stored one and the scroll and
 * window positions as they are.
 */
#include "ui/grid/user_place.h"

#include <algorithm>

namespace vt::ui {

Place UserPlace::within(const vt::Shape& now) const
{
    // std::clamp needs a column and a data row here; with 1 fixed row of 5, row 9 becomes 4.
    const auto inside = [&now](QPoint cell) {
        return QPoint(std::clamp(cell.x(), 0, now.colCount - 1), std::clamp(cell.y(), now.fixedRows, now.rowCount - 1));
    };
    Place place = place_;
    place.current = inside(place_.current);
    place.anchor = inside(place_.anchor);
    place.selection = QRect(inside(place_.selection.topLeft()), inside(place_.selection.bottomRight()));
    return place;
}

}  // namespace vt::ui
