/*
 * Keeps the first columns of a table view in place by hiding the columns right after them, so that
 * scrolling sideways moves by whole columns. The frozen count and the number of hidden columns
 * decide everything: freeze(), scrollTo() and columnsChanged() bring them within range, then
 * apply() carries them over to the view and its scroll bar.
 */
#include "ui/grid/frozen_columns.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace vt::ui {

FrozenColumns::FrozenColumns(QTableView& view, std::function<int(int col)> widthOf)
    : view_(view), widthOf_(std::move(widthOf))
{
}

int FrozenColumns::columnCount() const
{
    return view_.model() == nullptr ? 0 : view_.model()->columnCount();
}

int FrozenColumns::frozenWidth() const
{
    int width = 0;
    // count_ can exceed the model's columns until columnsChanged() lowers it.
    for (int col = 0; col < std::min(count_, columnCount()); ++col)
        width += widthOf_(col);
    return width;
}

void FrozenColumns::freeze(int count)
{
    scrolled_ = 0;
    count_ = 0;
    apply();
    if (count > 0) {
        // Whatever lay at the left edge before stays there if it can.
        const int firstShown = view_.columnAt(0);
        // The view's own offset must be 0, or the frozen columns would not start at the left edge.
        // With column 7 leftmost and 2 frozen, scrolled_ becomes 5 if the maximum allows.
        view_.horizontalScrollBar()->setValue(0);
        count_ = std::min(count, columnCount());
        scrolled_ = std::clamp(firstShown - count_, 0, maxScrolled());
        apply();
    }
}

int FrozenColumns::lastColumnsFitting() const
{
    const int room = view_.viewport()->width() - frozenWidth();
    int used = 0;
    int fitting = 0;
    for (int col = columnCount() - 1; col >= count_; --col) {
        // Qt gives a hidden column width 0, so widths come from widthOf_.
        const int width = widthOf_(col);
        if (used + width > room)
            break;
        used += width;
        ++fitting;
    }
    // At least 1, so that the last column can be reached however narrow the room.
    return std::max(fitting, 1);
}

int FrozenColumns::maxScrolled() const
{
    const int columns = columnCount();
    if (!active() || count_ >= columns)
        return 0;
    // With 10 columns, 2 frozen and 3 fitting at the end, at most 5 are hidden.
    return std::max(0, columns - count_ - lastColumnsFitting());
}

void FrozenColumns::scrollTo(int scrolled)
{
    scrolled = std::clamp(scrolled, 0, maxScrolled());
    if (scrolled == scrolled_)
        return;
    scrolled_ = scrolled;
    apply();
}

void FrozenColumns::bringIntoView(int col)
{
    if (!active() || col < count_)
        return;
    if (col < count_ + scrolled_) {
        scrollTo(col - count_);
        return;
    }
    // Scrolled just far enough for the column's right edge to show.
    const int room = view_.viewport()->width() - frozenWidth();
    int scrolled = scrolled_;
    int used = 0;
    for (int c = count_ + scrolled; c <= col; ++c)
        used += widthOf_(c);
    // Stops at `col` itself, so a column wider than the room still shows, from its left edge.
    while (used > room && count_ + scrolled < col)
        used -= widthOf_(count_ + scrolled++);
    scrollTo(scrolled);
}

void FrozenColumns::columnsChanged(bool reset)
{
    if (!active())
        return;
    // A reset shows every column again.
    if (reset)
        scrolled_ = 0;
    // Lowered first, since maxScrolled() depends on count_.
    count_ = std::min(count_, columnCount());
    scrolled_ = std::clamp(scrolled_, 0, maxScrolled());
    apply();
}

void FrozenColumns::apply()
{
    const int columns = columnCount();
    for (int col = 0; col < columns; ++col)
        view_.setColumnHidden(col, active() && col >= count_ && col < count_ + scrolled_);
    placeScrollBar();
    view_.viewport()->update();
    view_.horizontalHeader()->viewport()->update();
}

void FrozenColumns::placeScrollBar()
{
    if (!active())
        return;
    // Counted in columns scrolled out of view; quiet, for the view would
    // take a change of its value for one of its own.
    QScrollBar* bar = view_.horizontalScrollBar();
    const QSignalBlocker quiet(bar);
    // The range goes before the value, which Qt clamps to it.
    bar->setRange(0, maxScrolled());
    bar->setPageStep(lastColumnsFitting());
    bar->setValue(scrolled_);
}

void FrozenColumns::paintBorder(QPainter& painter) const
{
    if (!active())
        return;
    const int x = frozenWidth() - 1;
    painter.setPen(QPen(view_.palette().color(QPalette::Dark), 2));
    painter.drawLine(x, 0, x, view_.viewport()->height());
}

}  // namespace vt::ui
