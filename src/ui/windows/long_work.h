#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QString>

class QProgressDialog;
class QWidget;

namespace vt::ui {

// How long work may keep the window waiting before a progress box shows.
inline constexpr int kProgressDelayMs = 500;

// Whether the progress box of long work offers «Остановить».
enum class Stop { Allowed, Never };

// Runs `work` on a thread of its own while the window keeps painting. Past
// kProgressDelayMs a modal progress box over `parent` names it (`what`), with
// «Остановить» when `stop` allows it; until then the user's input waits.
// Returns true once the work is done, false at once when the user stops
// waiting: the work then runs to its end unseen, and must hold on to what it
// uses itself. With Stop::Never it always returns true, after the work's end.
bool runAside(QWidget* parent, const QString& what, std::function<void()> work,
              Stop stop = Stop::Allowed);

// Progress of work the window's own thread does step by step over a table it
// changes as it goes, so it offers no stop. step() is called often; past
// kProgressDelayMs a modal box over `parent` names the work (`what`), and the
// window paints about every 50 ms. Meanwhile the user's input and the
// window's timers wait (a filter or comparison due would read the table half
// changed), and run once the work is over.
class StepProgress {
public:
    StepProgress(QWidget* parent, QString what);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    void step();

private:
    QWidget* parent_;
    QString what_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point painted_{};
    std::unique_ptr<QProgressDialog> box_;
};

}  // namespace vt::ui
