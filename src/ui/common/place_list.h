#pragma once

#include <functional>

class QString;
class QTableView;

namespace vt::ui {

// A docked list of places in the table (the differences, the findings): whole
// rows picked one at a time, nothing edited in place, no row numbers, each
// row one line of text high. Its columns are the row's place, the column's
// place and two texts: the places are as wide as `widestRow` and
// `widestColumn`, the first text takes `firstTextChars` characters and the
// second stretches.
void setUpPlaceList(QTableView& list, const QString& widestRow, const QString& widestColumn, int firstTextChars);

// Fills the list again through `refill`, which resets its model: the columns
// keep the widths they had (a reset gives them the default again), the
// user's own included, and the line `current` (none when negative) is made
// current and shown.
void refillPlaceList(QTableView& list, int current, const std::function<void()>& refill);

}  // namespace vt::ui
