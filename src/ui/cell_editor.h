#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace vt::ui {

// The in-place editor of a grid cell. It keeps only what Windows-1251 can
// hold: a typed character without a byte there is refused, and a paste that
// holds one fails with a message and inserts nothing. Ctrl+Enter inserts
// CR LF; Escape does nothing. Keys that end or leave the edit are passed to
// the grid as requests.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit CellEditor(QWidget* parent = nullptr);

    // Inserts the clipboard's text; throws vt::Error and changes nothing when
    // it holds a character without a Windows-1251 byte.
    void pasteFrom(QClipboard::Mode mode);

signals:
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
