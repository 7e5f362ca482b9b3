/*
 * Recognises one key combination and delivers a context menu event straight to a widget.
 */
#include "ui/grid/menu_key.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vt::ui {

bool isContextMenuKey(const QKeyEvent* event)
{
    // The keypad flag is dropped, but the rest must match exactly: Ctrl+Shift+F10 does not count.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == Qt::Key_F10 && held == Qt::ShiftModifier;
}

void openContextMenuAt(QWidget* target, const QPoint& pos)
{
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos), Qt::NoModifier);
    QCoreApplication::sendEvent(target, &menu);
}

}  // namespace vt::ui
