#pragma once

#include <QString>

namespace vt::ui {

// The title rule: the file name of `executablePath` without its folder, cut
// before its first "."; the first character as it is, every later letter in
// lower case.
QString titleFromExecutablePath(const QString& executablePath);

// The program's title, derived once from the name it was started by (the
// first command-line argument): started through a symbolic link, it is the
// link's name. The caption of the message box and the error box. Needs the
// application object.
QString applicationTitle();

}  // namespace vt::ui
