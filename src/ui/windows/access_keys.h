#pragma once

#include <QString>
#include <QStringList>

class QMenu;

namespace vt::ui {

// Access keys are handed out afresh each time a menu opens: every item, in
// menu order, takes the first character of its caption that is a digit or a
// Latin letter and is still free in that menu (letters without regard to
// case), marked by a "&" in front of it. Items with no free character get
// none; so do Cyrillic ones.

QString withoutAccessKey(const QString& caption);

// The captions with their new access keys; old "&" markers are dropped first.
// Empty captions (separators) are left alone.
QStringList withAccessKeys(const QStringList& captions);

// Gives the menu's items access keys every time it is about to show.
void assignAccessKeysOnShow(QMenu* menu);

}  // namespace vt::ui
