/*
 * Runs actions behind one catch: a std::exception goes to the installed handler, or to stderr
 * while none is set; other thrown types pass through.
 */
#include "ui/windows/failure.h"

#include <cstdio>
#include <utility>

namespace vt::ui {

namespace {
std::function<void(const std::exception&)>& handler()
{
    // Built on first use, so start-up order does not matter.
    static std::function<void(const std::exception&)> current;
    return current;
}
}  // namespace

void setFailureHandler(std::function<void(const std::exception&)> h)
{
    handler() = std::move(h);
}

void runAction(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        if (handler())
            handler()(failure);
        else
            std::fprintf(stderr, "%s\n", failure.what());
    }
}

}  // namespace vt::ui
