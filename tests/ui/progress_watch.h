#pragma once

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>

#include "ui/windows/long_work.h"

namespace vt::test {

// While it lives, the progress box of long work shows at once, however quick
// the work, and every box shown is noted by its text. With `stop`, its
// «Остановить» is clicked the moment it shows, as a user would click it.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(bool stop) : stop_(stop)
    {
        vt::ui::setProgressDelayMs(0);
        qApp->installEventFilter(this);
    }
    ~ProgressWatch() override
    {
        qApp->removeEventFilter(this);
        vt::ui::setProgressDelayMs(vt::ui::kProgressDelayMs);
    }

    QStringList shown;     // the text of each box, as it showed
    int stopButtons = 0;   // boxes that offered «Остановить»

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QProgressDialog*>(watched);
        if (box == nullptr || event->type() != QEvent::Show)
            return false;
        shown.append(box->labelText());
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() != QStringLiteral("Остановить"))
                continue;
            ++stopButtons;
            if (stop_)
                button->click();
        }
        return false;
    }

private:
    bool stop_;
};

}  // namespace vt::test
