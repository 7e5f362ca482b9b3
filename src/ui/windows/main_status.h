#pragma once

namespace vt::ui {

class TForm1;

// The main window's status bar, in its client area: the table's folder and
// file, the current cell, rows × columns, «изменено», the table picked next,
// and while they apply the comparison, the filter and the window over a
// large table. Fills the window's status members.
void createMainStatusBar(TForm1& form);

// Brings the lasting parts up to date with the shown table and the
// workspace; the current cell has a refresh of its own.
void refreshMainStatusBar(TForm1& form);

}  // namespace vt::ui
