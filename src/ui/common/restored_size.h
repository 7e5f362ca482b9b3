#pragma once

#include <QSize>

class QWidget;

namespace vt::ui {

// Gives a top-level window the outer size `outer`, frame included, while it
// is restored (not minimised, maximised or full screen). A window manager
// restores a window to the size it was given, which it takes for the size
// inside the frame; until the user resizes the restored window, it is fitted
// again to every frame reported for it.
class RestoredSize {
public:
    RestoredSize(QWidget& window, QSize outer);

    // Fits the window to the frame it has now; called on every resize and
    // every change of frame or state.
    void fit();

private:
    QWidget& window_;
    QSize outer_;
    // The size inside the frame last given for the outer size. The frame is
    // not known before the window is shown: until then the outer size is
    // taken for the size inside it.
    QSize fitted_;
};

}  // namespace vt::ui
