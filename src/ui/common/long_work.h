#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

class QProgressDialog;

namespace vt::ui {

// How long work may keep the window waiting before a progress box shows.
inline constexpr int kProgressDelayMs = 500;

// Sets the delay in force, kProgressDelayMs until set. Tests set 0 to see the
// box of even quick work, and act on it as it shows.
void setProgressDelayMs(int ms);

// Whether the progress box of long work offers «Остановить».
enum class Stop { Allowed, Never };

// Runs `work` on a thread of its own while the window keeps painting. Past
// kProgressDelayMs a modal progress box over `parent` names it (`what`), with
// «Остановить» when `stop` allows it; until then the user's input waits.
// Returns true once the work is done, false at once when the user stops
// waiting (even as the work ends): the work then runs to its end unseen, and
// must hold on to what it uses itself. With Stop::Never it always returns
// true, after the work's end.
bool runAside(QWidget* parent, const QString& what, std::function<void()> work,
              Stop stop = Stop::Allowed);

// Progress of work the window's own thread does step by step. step() is
// called often; past the delay a modal box over `parent` names the work
// (`what`), and the window paints about every 50 ms. Meanwhile the window's
// timers wait (a filter or comparison due would read the table half changed
// or change the rows shown), and run once the work is over; so does the
// user's input, but for the box's «Остановить» (and Escape) when `stop`
// allows it. Work that changes the table as it goes offers no stop.
class StepProgress {
public:
    using Clock = std::chrono::steady_clock;

    // `started`: when the work began, for work whose first part ran before.
    StepProgress(QWidget* parent, QString what, Stop stop = Stop::Never, Clock::time_point started = Clock::now());
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    // Whether to go on: false once the user stopped the work.
    bool step();

private:
    QWidget* parent_;
    QString what_;
    Stop stop_;
    Clock::time_point started_;
    Clock::time_point painted_{};
    std::unique_ptr<QProgressDialog> box_;
    QPointer<QWidget> focus_;  // the widget that had the focus before the box
    bool stopped_ = false;
};

}  // namespace vt::ui
