#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace vt::ui {

// The frame (title bar and borders) that the window manager has put around a
// top-level window, as it reports it now; nothing without a window manager.
// Read from the window system each time: the copy a widget keeps is renewed
// only when the window moves or resizes, and a window manager may change the
// frame after it has resized the window.
QMargins currentFrame(const QWidget& window);

// The window's outer size: its own size and the frame around it.
QSize outerSize(const QWidget& window);

// Where a window of `outer` size goes to sit in the middle of `screen`: each
// offset rounded towards zero and never above the screen's top-left corner.
QPoint centredOnScreen(const QRect& screen, const QSize& outer);

// Puts the window's outer frame in the middle of its screen, and once more
// when the window manager first reports the frame it has given the window: a
// window not yet shown has no frame to count.
void centreOnScreen(QWidget& window);

// Calls `changed` each time the frame reported for `window` differs from the
// last one seen, once the window system has taken the report in. On X11 a
// window manager reports a frame by a property of the window; elsewhere the
// frame is known as soon as the window is, and nothing is reported.
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
public:
    FrameWatch(QWidget& window, std::function<void()> changed);
    ~FrameWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void check();

    QWidget& window_;
    std::function<void()> changed_;
    QMargins last_;
    bool checkQueued_ = false;
};

}  // namespace vt::ui
