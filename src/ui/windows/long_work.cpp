#include "ui/windows/long_work.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>

namespace vt::ui {

bool runAside(QWidget* parent, const QString& what, std::function<void()> work)
{
    const auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([work = std::move(work), done] {
        work();
        done->store(true);
    });

    QProgressDialog progress(parent);
    progress.setWindowTitle(QStringLiteral("Подождите"));
    progress.setLabelText(what + QStringLiteral("…"));
    progress.setCancelButton(new QPushButton(QStringLiteral("Остановить"), &progress));
    progress.setRange(0, 0);  // no measure of how far: a moving bar
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(24 * 60 * 60 * 1000);  // shown below, not by its own timer
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.hide();

    QElapsedTimer waited;
    waited.start();
    bool stopped = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&stopped] { stopped = true; });
    while (!done->load() && !stopped) {
        if (!progress.isVisible() && waited.elapsed() >= kProgressDelayMs) {
            progress.show();
            progress.raise();
        }
        // Until the box shows, keys and clicks wait for the work's end; once
        // it shows, it keeps them from every other window.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (stopped && !done->load()) {
        worker.detach();
        return false;
    }
    worker.join();
    return true;
}

}  // namespace vt::ui
