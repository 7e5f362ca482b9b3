#pragma once

class QTableView;

namespace vt::ui {

// A docked list of places in the table (the differences, the findings): whole
// rows picked one at a time, nothing edited in place, no row numbers, each
// row one line of text high.
void setUpPlaceList(QTableView& list);

}  // namespace vt::ui
