#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace vt::ui {

// How long work may keep the window waiting before a progress box shows.
inline constexpr int kProgressDelayMs = 500;

// Runs `work` on a thread of its own while the window keeps painting. Past
// kProgressDelayMs a modal progress box over `parent` names it (`what`) with
// «Остановить»; until then the user's input waits. Returns true once the work
// is done, false at once when the user stops waiting: the work then runs to
// its end unseen, and must hold on to what it uses itself.
bool runAside(QWidget* parent, const QString& what, std::function<void()> work);

}  // namespace vt::ui
