#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QObject;

namespace vt::ui {

// A menu command with the object name tests find it by and at most one key.
QAction* namedAction(const char* name, const QString& text, const QKeySequence& key, QObject* owner);

}  // namespace vt::ui
