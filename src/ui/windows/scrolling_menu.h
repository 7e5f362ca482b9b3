#pragma once

class QMenu;

namespace vt::ui {

// A menu taller than the screen scrolls in one column instead of growing
// columns side by side: Left and Right then go on to the menu bar's other
// menus, as they do from every other menu, and never move inside this one.
void keepInOneColumn(QMenu* menu);

}  // namespace vt::ui
