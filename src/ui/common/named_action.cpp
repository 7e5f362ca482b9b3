/*
 * Builds a QAction that its owner deletes; an empty key sequence leaves the command without a
 * shortcut.
 */
#include "ui/common/named_action.h"

#include <QAction>

namespace vt::ui {

QAction* namedAction(const char* name, const QString& text, const QKeySequence& key, QObject* owner)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    return action;
}

}  // namespace vt::ui
