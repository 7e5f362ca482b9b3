#pragma once

#include <exception>
#include <functional>

namespace vt::ui {

// Runs one user action. A failure it throws ends the action there (what it
// did before stays done) and goes to the failure handler, so the program goes
// on with the next event. Every event handler of the windows runs through this.
void runAction(const std::function<void()>& action);

// Where failures go; the start-up installs the error box here. Without one,
// failures are written to standard error.
void setFailureHandler(std::function<void(const std::exception&)> handler);

}  // namespace vt::ui
