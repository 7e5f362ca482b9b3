/*
 * Paints the column header by hand and turns mouse drags on column borders into a signal. A left
 * press looks up the border under the mouse and stores its column and the press position; while
 * that column is set, mouse moves shift a one-pixel line across the parent widget, and the release
 * clears it and reports the distance. No column is resized here: that is left to whoever receives
 * the signal.
 */
#include "ui/grid/header_row.h"

#include <climits>
#include <cstdlib>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "table/cell_table.h"

namespace vt::ui {

namespace {

// Around a column's right grid line, the span that grabs its border.
constexpr int kGrabLeft = 3;
constexpr int kGrabRight = 4;

}  // namespace

HeaderRow::HeaderRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);  // borders are dragged by hand below
    setMinimumSectionSize(0);
    setMouseTracking(true);
}

QSize HeaderRow::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(CellTable::kDefaultRowHeight + 1);  // the row and its grid line
    return hint;
}

int HeaderRow::borderAt(int x) const
{
    if (count() == 0)
        return -1;
    // The probes reach one pixel past the grab span on both sides, so every line that could match
    // belongs to a column in first..last. For x = 100, lines at 96 to 103 qualify and the probes
    // are 95 and 104.
    int first = logicalIndexAt(x - kGrabRight - 1);
    int last = logicalIndexAt(x + kGrabLeft + 1);
    // A probe that hits no column gives -1; the scan then runs to that end of the header, so the
    // last column's border can still be grabbed from the space to its right.
    if (first < 0)
        first = 0;
    if (last < 0)
        last = count() - 1;
    int best = -1;
    int bestDistance = INT_MAX;
    for (int column = first; column <= last; ++column) {
        const int size = sectionSize(column);
        // A column of no width would put its line on its left neighbour's and win the tie below.
        if (size <= 0 || isSectionHidden(column))
            continue;
        // The line is the column's own last pixel: position 50 and size 20 give 69.
        const int line = sectionViewportPosition(column) + size - 1;
        const int distance = std::abs(x - line);
        // On a tie the right column wins, so that a narrow column can still
        // be made wider.
        if (x >= line - kGrabLeft && x <= line + kGrabRight && distance <= bestDistance) {
            best = column;
            bestDistance = distance;
        }
    }
    return best;
}

void HeaderRow::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, palette().brush(QPalette::Button));

    QStyleOptionHeader option;
    initStyleOption(&option);
    const QColor gridColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    painter->setPen(gridColor);
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    const QString text = model() != nullptr
        ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()
        : QString();
    // Leaves out the right and bottom pixels, so the text cannot paint over the grid lines just
    // drawn.
    const QRect cell = rect.adjusted(0, 0, -1, -1);
    painter->setClipRect(cell);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

void HeaderRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A second press during a drag is ignored, which keeps the first column and start position.
    if (event->button() != Qt::LeftButton || dragging())
        return;
    const int x = event->position().toPoint().x();
    const int column = borderAt(x);
    if (column < 0)
        return;  // a click on a header cell changes nothing
    dragColumn_ = column;
    dragStartX_ = x;
    showDragLine(x);
}

void HeaderRow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const int x = event->position().toPoint().x();
    if (dragging()) {
        showDragLine(x);
        return;
    }
    if (borderAt(x) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void HeaderRow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releasing another button leaves the drag running.
    if (!dragging() || event->button() != Qt::LeftButton)
        return;
    const int column = dragColumn_;
    const int distance = event->position().toPoint().x() - dragStartX_;
    // Cleared before the signal goes out, so that dragging() is already false for its receivers.
    // The distance is signed: a press at 120 and a release at 90 give -30.
    dragColumn_ = -1;
    if (dragLine_ != nullptr)
        dragLine_->hide();
    emit borderDragged(column, distance);
}

void HeaderRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // No automatic sizing on a double click: treat it as another press.
    mousePressEvent(event);
}

void HeaderRow::showDragLine(int x)
{
    // The line is a child of the parent widget, not of the header, so that it can run down over
    // the cells. It is made once, then hidden and reused.
    QWidget* view = parentWidget();
    if (view == nullptr)
        return;
    if (dragLine_ == nullptr) {
        dragLine_ = new QWidget(view);
        dragLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
        dragLine_->setAutoFillBackground(true);
        QPalette linePalette = dragLine_->palette();
        linePalette.setColor(QPalette::Window, palette().color(QPalette::WindowText));
        dragLine_->setPalette(linePalette);
    }
    const QPoint at = viewport()->mapTo(view, QPoint(x, 0));
    dragLine_->setGeometry(at.x(), at.y(), 1, view->height() - at.y());
    dragLine_->raise();
    dragLine_->show();
}

}  // namespace vt::ui
