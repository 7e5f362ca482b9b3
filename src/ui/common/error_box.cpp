#include "ui/common/error_box.h"

#include <QApplication>
#include <exception>

#include "ui/common/app_title.h"
#include "ui/common/failure.h"
#include "ui/common/message_box.h"

namespace vt::ui {

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message)
{
    // Parented to the active window so that that window gets the activation
    // and its focus back when the box closes; placed in the middle of the
    // screen all the same.
    ScreenCentredBox box(QMessageBox::Critical, applicationTitle(), errorBoxText(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void installErrorBox()
{
    setFailureHandler([](const std::exception& failure) {
        showErrorBox(QString::fromUtf8(failure.what()));
    });
}

}  // namespace vt::ui
