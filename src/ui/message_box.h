#pragma once

#include <QString>

class QWidget;

namespace vt::ui {

// The program's own fixed texts, lines joined by LF CR.
QString helpText();
QString aboutText();

// The message box: the text under the application title, no icon, and one
// "OK" button that Enter, Escape and the close button all press. Returns when
// the user has closed it.
void showMessageBox(QWidget* parent, const QString& text);

// A question under the application title with the buttons «Да» and «Нет»;
// true for «Да». «Нет» is the default, and Escape or the close button answer
// it too, so that nothing is overwritten by reflex.
bool askYesNo(QWidget* parent, const QString& question);

enum class Answer { Yes, No, Cancel };

// A question with «Да», «Нет» and «Отмена»; Escape and the close button
// answer «Отмена», which does nothing.
Answer askYesNoCancel(QWidget* parent, const QString& question);

void showHelpText(QWidget* parent);
void showAboutText(QWidget* parent);

}  // namespace vt::ui
