#pragma once

#include <QHeaderView>

namespace vt::ui {

// The grid's header row (row 0 while the table has a header row): drawn in
// the button-face colour, one row high, never selected. It is the only place
// where a column border can be dragged: pressing within 3 pixels left to
// 4 pixels right of a column's right grid line starts a drag, a line follows
// the mouse, and the release reports how far it moved.
class HeaderRow : public QHeaderView {
    Q_OBJECT

public:
    explicit HeaderRow(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The column whose border lies under x (viewport coordinates), or -1.
    int borderAt(int x) const;
    bool dragging() const { return dragColumn_ >= 0; }

signals:
    // A border drag ended: the column and the mouse's horizontal travel.
    void borderDragged(int column, int distance);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showDragLine(int x);

    int dragColumn_ = -1;
    int dragStartX_ = 0;
    QWidget* dragLine_ = nullptr;
};

}  // namespace vt::ui
