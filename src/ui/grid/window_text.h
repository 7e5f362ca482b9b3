#pragma once

#include <QString>

namespace vt::ui {

class CellTableModel;

// «Показаны строки 1 000 001–2 000 000 из 100 000 000», and the columns
// likewise, while the grid shows a window over a table too large to show
// whole; empty while it shows the whole table. Rows and columns are numbered
// as the status bar numbers the current cell.
QString windowText(const CellTableModel& model);

}  // namespace vt::ui
