/*
 * Builds the texts of two messages about an interrupted save and shows each in a modal box. The
 * first asks which of the two kept tables to open and turns the clicked button into a
 * RecoveryChoice; the second only informs. The text functions open no window, so the wording can
 * be had without a box. Nothing here touches the files: acting on the answer is left to the
 * caller.
 */
#include "ui/windows/recovery_question.h"

#include <QByteArray>
#include <QDir>
#include <QPushButton>

#include "ui/common/app_title.h"
#include "ui/common/message_box.h"

namespace vt::ui {

namespace {

QString fromFileName(const std::string& name)
{
    // Paths are UTF-8 on every system.
    return QDir::toNativeSeparators(QString::fromStdString(name));
}

}  // namespace

QString recoveryQuestionText(const vt::RecoveryQuestion& question)
{
    const QString file = fromFileName(question.fileName);
    const QString state = question.torn
        ? QStringLiteral("Программа была прервана во время записи, и файл записан не до конца: в нём часть "
                         "новой таблицы и часть прежней.")
        : QStringLiteral("Программа была прервана до того, как начала записывать файл: в нём прежняя таблица.");
    // The three values go in through one arg() call, so a percent sign in a file name is not taken
    // for a placeholder.
    return QStringLiteral("Последнее сохранение файла «%1» не завершилось. %2\n\n"
                          "Обе таблицы целиком сохранены в «%3». Какую открыть?\n\n"
                          "«Новую» — таблицу, которую записывало сохранение.\n"
                          "«Прежнюю» — таблицу, какой она была до сохранения.\n"
                          "«Отмена» — ничего не открывать сейчас; вопрос будет задан при следующем открытии.")
        .arg(file, state, fromFileName(question.recoveryPath));
}

vt::RecoveryChoice askRecoveredTable(QWidget* parent, const vt::RecoveryQuestion& question)
{
    ScreenCentredBox box(QMessageBox::Warning, applicationTitle(), recoveryQuestionText(question),
                         QMessageBox::NoButton, parent);
    // Plain text keeps characters such as & or < in a file name from being read as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* written = box.addButton(QStringLiteral("Новую"), QMessageBox::AcceptRole);
    QPushButton* before = box.addButton(QStringLiteral("Прежнюю"), QMessageBox::AcceptRole);
    QPushButton* later = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(written);
    box.setEscapeButton(later);
    box.exec();
    // Both tables' buttons share AcceptRole, so the answer is told by the button itself. Anything
    // but those two, Escape included, gives Later.
    if (box.clickedButton() == written)
        return vt::RecoveryChoice::Written;
    return box.clickedButton() == before ? vt::RecoveryChoice::Before : vt::RecoveryChoice::Later;
}

QString recoveredTextKeptText(const vt::RecoveredTextKept& kept)
{
    return QStringLiteral("Последнее сохранение файла «%1» не завершилось, а после этого файл был изменён "
                          "другой программой или вручную. Файл оставлен как есть.\n\n"
                          "Таблица, которую записывало прерванное сохранение, сохранена отдельно в «%2»; "
                          "её можно открыть в текстовом редакторе.")
        .arg(fromFileName(kept.fileName), fromFileName(kept.keptPath));
}

void tellRecoveredTextKeptApart(QWidget* parent, const vt::RecoveredTextKept& kept)
{
    ScreenCentredBox box(QMessageBox::Warning, applicationTitle(), recoveredTextKeptText(kept), QMessageBox::Ok,
                         parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace vt::ui
