#pragma once

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "ui/common/long_work.h"

namespace vt::test {

// While it lives, the progress box of long work shows at once, however quick
// the work, and every box shown is noted by its text. A stop presses
// Escape in the box, or clicks its «Остановить», the moment it shows.
class ProgressWatch : public QObject {
public:
    enum Stop { None, ByClick, ByEscape };
    explicit ProgressWatch(Stop stop) : stop_(stop)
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
            if (stop_ == ByClick)
                button->click();
        }
        if (stop_ == ByEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        return false;
    }

private:
    Stop stop_;
};

}  // namespace vt::test
