#pragma once

#include <QPoint>

class QKeyEvent;
class QWidget;

namespace vt::ui {

// Shift+F10, which opens the context menu as the Menu key does in other
// desktop programs; not every platform turns it into a context menu event.
bool isContextMenuKey(const QKeyEvent* event);

// Sends `target` the context menu event the Menu key would send, at `pos`
// (in the target's coordinates): the menu opens where the keyboard works.
void openContextMenuAt(QWidget* target, const QPoint& pos);

}  // namespace vt::ui
