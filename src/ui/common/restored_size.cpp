#include "ui/common/restored_size.h"

#include <QMetaObject>
#include <QWidget>

#include "ui/common/window_frame.h"

namespace vt::ui {

RestoredSize::RestoredSize(QWidget& window, QSize outer) : window_(window), outer_(outer), fitted_(outer) {}

void RestoredSize::fit()
{
    constexpr Qt::WindowStates kNotRestored =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const auto unfitted = [this] {
        return (window_.windowState() & kNotRestored) || window_.size() != fitted_;
    };
    if (unfitted())
        return;
    const QSize fitted = outer_.shrunkBy(currentFrame(window_));
    if (fitted == window_.size())
        return;
    // From the event loop: a resize made while the window is being shown, in
    // its first resize event, would never be told to the window's layout.
    QMetaObject::invokeMethod(
        &window_,
        [this, fitted, unfitted] {
            if (unfitted())
                return;
            fitted_ = fitted;
            window_.resize(fitted);
        },
        Qt::QueuedConnection);
}

}  // namespace vt::ui
