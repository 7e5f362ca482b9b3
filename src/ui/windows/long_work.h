#pragma once

#include <functional>

#include <QString>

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

}  // namespace vt::ui
