#include "ui/common/message_box.h"

#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

#include "ui/common/app_title.h"
#include "ui/common/window_frame.h"

namespace vt::ui {

namespace {

// Line feed before carriage return: the order the texts have always had.
const QString kLineBreak = QStringLiteral("\n\r");

}  // namespace

void ScreenCentredBox::showEvent(QShowEvent* event)
{
    // Sized and placed over the parent by QMessageBox first; moved before the
    // window system shows it.
    QMessageBox::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(*this);
}

QString helpText()
{
    return QStringList{
        QStringLiteral("Vantor Types v.1.1"),
        QStringLiteral("Выбирите путь к файлу TShips.txt в папке types\\"),
        QStringLiteral("Выбирите нужный вайл для исправления во вкладке \"Типы\""),
        QStringLiteral("Исправьте нужные значения"),
        QStringLiteral("Сохраните изменения"),
    }.join(kLineBreak);
}

QString aboutText()
{
    // Lines 8 and 10 begin with a Latin "B", and the "c" after "баг" in line 8
    // is Latin too, as they always have been.
    return QStringList{
        QStringLiteral("Vantor Types v.1.2"),
        QString(),
        QStringLiteral("Автор: см. README проекта"),
        QStringLiteral("E-Mail: см. README проекта"),
        QStringLiteral("ICQ: см. README проекта"),
        QString(),
        QStringLiteral("Изменения в версии 1.2:"),
        QStringLiteral("Bсправлен баг c появлением символов переноса при сохранении"),
        QStringLiteral("Изменения в версии 1.1:"),
        QStringLiteral("Bсправлен баг и открытием файлов с длинными строками"),
    }.join(kLineBreak);
}

void showMessageBox(QWidget* parent, const QString& text)
{
    ScreenCentredBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& question)
{
    ScreenCentredBox box(QMessageBox::Question, applicationTitle(), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

Answer askYesNoCancel(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    return box.clickedButton() == no ? Answer::No : Answer::Cancel;
}

void showHelpText(QWidget* parent)
{
    showMessageBox(parent, helpText());
}

void showAboutText(QWidget* parent)
{
    showMessageBox(parent, aboutText());
}

}  // namespace vt::ui
