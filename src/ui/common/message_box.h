#pragma once

#include <QMessageBox>
#include <QString>

class QShowEvent;
class QWidget;

namespace vt::ui {

// A message box whose outer frame sits in the middle of the screen, not over
// its parent; shown by exec() it keeps every window of the program from input
// until it closes.
class ScreenCentredBox : public QMessageBox {
    Q_OBJECT

public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

// The program's own fixed texts, lines joined by LF CR.
QString helpText();
QString aboutText();

// The message box: the text under the application title, no icon, and one
// "OK" button that Enter, Escape and the close button all press; in the middle
// of the screen, whatever `parent` is. Returns when the user has closed it.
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
