#pragma once

#include <QString>

namespace vt::ui {

// The text the error box shows for a failure's message: a "." is added when
// the message is not empty and its last character has a code above that of
// "." itself (46).
QString errorBoxText(const QString& message);

// The error box: a critical message box under the application title with one
// OK button, in the middle of the screen and modal. Returns when it is closed.
void showErrorBox(const QString& message);

// Sends every failure of a user action to the error box.
void installErrorBox();

}  // namespace vt::ui
