#include "ui/common/failure.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

namespace vt::ui {

namespace {
std::function<void(const std::exception&)>& handler()
{
    static std::function<void(const std::exception&)> current;
    return current;
}

void report(const std::exception& failure)
{
    if (handler())
        handler()(failure);
    else
        std::fprintf(stderr, "%s\n", failure.what());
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
    } catch (const std::bad_alloc&) {
        // The library's own words would be English and say nothing of what
        // was lost: the action stopped, and what it did before stays done.
        report(std::runtime_error("Действие не выполнено: не хватает памяти. Закройте другие программы и "
                                  "попробуйте снова"));
    } catch (const std::exception& failure) {
        report(failure);
    }
}

}  // namespace vt::ui
