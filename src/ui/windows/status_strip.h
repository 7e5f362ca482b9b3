#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QTimer;

namespace vt::ui {

// The main window's status bar: one line of the window's own font at the
// bottom of its client area, in the room the grid's sizing rule leaves below
// the grid. A notice and a passing message on the left, lasting parts on the
// right. It is placed by the window rather than laid out by it, so the grid
// keeps its size.
class StatusStrip : public QWidget {
    Q_OBJECT

public:
    explicit StatusStrip(QWidget* parent = nullptr);

    // A message shown until `timeoutMs` has passed (0: until the next one).
    void showMessage(const QString& text, int timeoutMs = 0);
    void clearMessage();
    QString currentMessage() const;

    // A notice that stays until withdrawn, left of the message, marked by a
    // colour of its own: rich text whose links notice()'s linkActivated
    // tells. The parts that yield to messages give it their room too.
    void showNotice(const QString& richText);
    void clearNotice();
    QLabel* notice() const { return notice_; }

    // A part that stays, added to the right of the parts added before it. A
    // part that yields gives its room to a message while one is shown.
    QLabel* addPart(const char* name, bool yieldsToMessages = false);

    // One text line high.
    int lineHeight() const;

    // The notice's background, apart from the marks of cells in the grid.
    static constexpr QRgb kNoticeColor = qRgb(255, 208, 160);

private:
    void showYielding();

    QHBoxLayout* layout_;
    QLabel* notice_;
    QLabel* message_;
    QTimer* messageTimer_;
    QList<QLabel*> yielding_;
};

}  // namespace vt::ui
