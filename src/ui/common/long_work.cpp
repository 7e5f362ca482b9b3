#include "ui/common/long_work.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QProgressDialog>

namespace vt::ui {

namespace {

int delayMs = kProgressDelayMs;

// Keeps QTimer timeouts back while installed. A single-shot timer whose tick
// is held stays running and fires at its next tick, once released.
class TimerHold : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) != nullptr;
    }
};

QProgressDialog* makeBox(QWidget* parent, const QString& what, Stop stop)
{
    auto* progress = new QProgressDialog(parent);
    progress->setWindowTitle(QStringLiteral("Подождите"));
    progress->setLabelText(what + QStringLiteral("…"));
    // The box's own button, renamed: a button set in its place would leave
    // the first one's Escape behind, and two Escapes would do nothing.
    if (stop == Stop::Allowed)
        progress->setCancelButtonText(QStringLiteral("Остановить"));
    else
        progress->setCancelButton(nullptr);  // nor does Escape or closing the box stop it
    progress->setRange(0, 0);  // no measure of how far: a moving bar
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(24 * 60 * 60 * 1000);  // shown by its owner, not by its own timer
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->hide();
    return progress;
}

// Calls `stop` on «Остановить», and on Escape, which the box takes as its
// button's shortcut or, where it does not, as a dialog's Escape.
void whenStopped(QProgressDialog& box, const std::function<void()>& stop)
{
    QObject::connect(&box, &QProgressDialog::canceled, &box, stop);
    QObject::connect(&box, &QDialog::rejected, &box, stop);
}

// A progress box, being modal, takes the focus: once it is gone, the focus
// goes back to the widget that had it before.
void giveFocusBack(const QPointer<QWidget>& had)
{
    if (had && had->isVisible()) {
        had->activateWindow();
        had->setFocus(Qt::OtherFocusReason);
    }
}

class FocusReturn {
public:
    FocusReturn() : had_(QApplication::focusWidget()) {}
    ~FocusReturn() { giveFocusBack(had_); }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> had_;
};

}  // namespace

void setProgressDelayMs(int ms)
{
    delayMs = ms;
}

bool runAside(QWidget* parent, const QString& what, std::function<void()> work, Stop stop)
{
    const auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([work = std::move(work), done] {
        work();
        done->store(true);
    });

    const FocusReturn focus;
    const std::unique_ptr<QProgressDialog> box(makeBox(parent, what, stop));
    QProgressDialog& progress = *box;

    QElapsedTimer waited;
    waited.start();
    bool stopped = false;
    // Without a stop button, Escape or closing the box only hides it, and
    // the loop below shows it again.
    if (stop == Stop::Allowed)
        whenStopped(progress, [&stopped] { stopped = true; });
    for (;;) {
        if (!progress.isVisible() && waited.elapsed() >= delayMs) {
            progress.show();
            progress.raise();
            progress.activateWindow();  // Escape reaches it, as a click on «Остановить» would
        }
        // A stop wins over the work's end: what the user asked for is kept
        // to, whichever came first.
        if (stopped || done->load())
            break;
        // Until the box shows, keys and clicks wait for the work's end; once
        // it shows, it keeps them from every other window. Work that cannot
        // be stopped reads the table: the window's timers wait for its end.
        TimerHold hold;
        if (stop == Stop::Never)
            QCoreApplication::instance()->installEventFilter(&hold);
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        if (stop == Stop::Never)
            QCoreApplication::instance()->removeEventFilter(&hold);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (stopped) {
        worker.detach();
        return false;
    }
    worker.join();
    return true;
}

StepProgress::StepProgress(QWidget* parent, QString what, Stop stop, Clock::time_point started)
    : parent_(parent), what_(std::move(what)), stop_(stop), started_(started)
{
}

StepProgress::~StepProgress()
{
    if (!box_)
        return;
    box_.reset();
    giveFocusBack(focus_);
}

bool StepProgress::step()
{
    const auto now = Clock::now();
    if (stopped_ || now - started_ < std::chrono::milliseconds(delayMs)
        || now - painted_ < std::chrono::milliseconds(50))
        return !stopped_;
    painted_ = now;
    if (!box_) {
        focus_ = QApplication::focusWidget();
        box_.reset(makeBox(parent_, what_, stop_));
        if (stop_ == Stop::Allowed)
            whenStopped(*box_, [this] { stopped_ = true; });
    }
    if (!box_->isVisible()) {
        box_->show();
        box_->raise();
        box_->activateWindow();
    }
    // The box is modal: with a stop, the user's input reaches only it.
    TimerHold hold;
    QCoreApplication::instance()->installEventFilter(&hold);
    QCoreApplication::processEvents(stop_ == Stop::Allowed && box_->isVisible()
                                        ? QEventLoop::AllEvents
                                        : QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::instance()->removeEventFilter(&hold);
    return !stopped_;
}

}  // namespace vt::ui
