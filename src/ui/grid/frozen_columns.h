#pragma once

#include <functional>

class QPainter;
class QTableView;

namespace vt::ui {

// The first columns of a grid kept in view while it scrolls sideways.
//
// The grid stays one view: scrolling sideways while columns are frozen hides
// the columns just right of the frozen ones instead of moving the content,
// so that selection, editing and keys go on working on the one view and
// cross the border as if it were not there. The grid asks this class where
// its sideways scroll bar stands and which column to show.
class FrozenColumns {
public:
    // `widthOf` gives the size a column takes in the grid, also while hidden.
    FrozenColumns(QTableView& view, std::function<int(int col)> widthOf);

    // Columns 0..count-1 stay in view (0: none); the grid is scrolled back
    // to its left edge first.
    void freeze(int count);
    int count() const { return count_; }
    bool active() const { return count_ > 0; }
    // How many columns after the frozen ones are scrolled out of view.
    int scrolled() const { return scrolled_; }
    // The most there is to scroll: the last column then ends in view.
    int maxScrolled() const;
    void scrollTo(int scrolled);
    // Scrolls sideways as little as puts `col` in view.
    void bringIntoView(int col);
    // After the columns changed: a reset of the model (a load), or columns
    // added or taken away.
    void columnsChanged(bool reset);
    // The sideways scroll bar counts the columns scrolled out of view; the
    // grid calls this whenever it has placed its scroll bars.
    void placeScrollBar();

    // The line after the last frozen column.
    void paintBorder(QPainter& painter) const;

private:
    int columnCount() const;
    int frozenWidth() const;
    // How many of the last columns fit beside the frozen ones (at least 1).
    int lastColumnsFitting() const;
    void apply();

    QTableView& view_;
    std::function<int(int col)> widthOf_;
    int count_ = 0;
    int scrolled_ = 0;
};

}  // namespace vt::ui
