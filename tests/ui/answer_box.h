#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace vt::test {

// Waits for the next modal message box, keeps its text in `seen` and clicks
// its button labelled `button` (or closes it when it has none such). Gives up
// after five seconds, so that a box that never comes cannot hang a test.
inline void answerNextBox(const QString& button, QString* seen = nullptr)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(500);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, button, seen, tries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr && --*tries > 0)
            return;
        timer->stop();
        timer->deleteLater();
        if (box == nullptr)
            return;
        if (seen != nullptr)
            *seen = box->text();
        for (QAbstractButton* choice : box->buttons()) {
            if (choice->text() == button) {
                choice->click();
                return;
            }
        }
        box->reject();
    });
    timer->start();
}

}  // namespace vt::test
