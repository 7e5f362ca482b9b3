#include "ui/common/window_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define VT_HAVE_XCB 1
#endif

namespace vt::ui {

namespace {

// Centres a window once more when its frame is first reported, and gives up
// when the window is hidden before that: a window shown again keeps its place.
class RecentreOnFirstFrame : public QObject {
public:
    explicit RecentreOnFirstFrame(QWidget& window)
        : QObject(&window), watch_(window, [this, &window] {
              centreNow(window);
              deleteLater();
          })
    {
        window.installEventFilter(this);
    }

    static void centreNow(QWidget& window)
    {
        const QScreen* screen = window.screen() != nullptr ? window.screen()
                                                          : QGuiApplication::primaryScreen();
        const QMargins frame = currentFrame(window);
        const QPoint outerTopLeft = centredOnScreen(screen->geometry(), outerSize(window));
        // The window's own geometry, without the frame: it is what every
        // window system places exactly.
        window.setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window.size()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            deleteLater();
        return QObject::eventFilter(watched, event);
    }

private:
    FrameWatch watch_;
};

}  // namespace

QMargins currentFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr)
        return {};
    // While a window manager takes a window in, Qt may measure the frame
    // window it has not sized yet, and a frame smaller than the window comes
    // out: none is known until the window manager reports it.
    const QMargins frame = handle->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}

QSize outerSize(const QWidget& window)
{
    return window.size().grownBy(currentFrame(window));
}

QPoint centredOnScreen(const QRect& screen, const QSize& outer)
{
    // Integer division rounds towards zero, also for a window larger than
    // the screen; such a window is then pinned to the top-left corner.
    const int left = std::max(0, (screen.width() - outer.width()) / 2);
    const int top = std::max(0, (screen.height() - outer.height()) / 2);
    return screen.topLeft() + QPoint(left, top);
}

void centreOnScreen(QWidget& window)
{
    // The native window first, so that a frame already known is counted.
    window.winId();
    RecentreOnFirstFrame::centreNow(window);
    new RecentreOnFirstFrame(window);
}

FrameWatch::FrameWatch(QWidget& window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed)), last_(currentFrame(window))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameWatch::~FrameWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef VT_HAVE_XCB
    // A window manager writes the frame it has drawn into _NET_FRAME_EXTENTS.
    // Any property change of the window may be that one; the check after Qt
    // has read the change costs nothing when the frame stayed the same.
    if (eventType != "xcb_generic_event_t" || checkQueued_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (window_.internalWinId() == 0 || property->window != window_.internalWinId())
        return false;
    checkQueued_ = true;
    QMetaObject::invokeMethod(this, &FrameWatch::check, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

void FrameWatch::check()
{
    checkQueued_ = false;
    const QMargins now = currentFrame(window_);
    if (now == last_)
        return;
    last_ = now;
    changed_();
}

}  // namespace vt::ui
