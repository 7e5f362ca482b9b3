#pragma once

class QCoreApplication;

namespace vt::ui {

// Makes every locale the program and Qt use Russian, whatever the system's:
// the default locale (the file types Qt takes from the MIME database's
// comments) and, on Linux, the system locale that Qt's file dialog formats
// file sizes and dates with. Called before the application object is made,
// since Qt reads the system locale's environment then.
void useRussianLocale();

// Installs Qt's own Russian texts (the file dialog's buttons, labels and
// columns, the editors' context menus) from Qt's translations folder: on
// Linux the system's, on Windows the one beside the program, and the
// program's own Russian for the few the dialog shows that Qt's translation
// lacks (a folder's type). Returns false when Qt's are not there; the
// program then runs with Qt's English texts.
bool installQtRussianTexts(QCoreApplication& app);

}  // namespace vt::ui
