#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace vt::ui {

// The in-place editor of a grid cell. It takes only what the cell can hold
// (see cell_input.h): a typed character or a paste it cannot take is refused
// whole, inserts nothing and is told by `refused`; Ctrl+Enter inserts nothing
// either. Escape does nothing. Keys that end or leave the edit are passed to
// the grid as requests.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit CellEditor(QWidget* parent = nullptr);

    // Inserts the clipboard's text, unless the cell cannot hold it.
    void pasteFrom(QClipboard::Mode mode);

signals:
    // Input that was not taken, and why.
    void refused(const QString& message);
    void closeRequested();
    // Up, Down, Page Up or Page Down.
    void moveRequested(int key, Qt::KeyboardModifiers modifiers);
    // Tab or Shift+Tab.
    void leaveRequested(bool forward);
    // The editor was hidden while it had the focus, or while it was the
    // widget its inactive window would focus.
    void focusLost();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

}  // namespace vt::ui
