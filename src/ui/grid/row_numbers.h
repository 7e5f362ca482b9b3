#pragma once

#include <QObject>

class QAction;

namespace vt::ui {

class StringGrid;

// «Номера строк»: the table's own number of every row the grid shows, in a
// row header beside it; with a filter on, the numbers of the rows it lets
// through, and past the window over a large table, the rows' real numbers.
// Off at first, as the grid has no row header of its own.
class RowNumbers : public QObject {
    Q_OBJECT

public:
    explicit RowNumbers(StringGrid& grid);

    // The checkable menu item that shows and hides the numbers.
    QAction* toggleAction() const { return toggle_; }

private:
    void show(bool shown);
    // The header is as wide as the table's highest row number, so that it
    // keeps its width as the view scrolls, filters or moves its window.
    void fitWidth();

    StringGrid& grid_;
    QAction* toggle_;
};

}  // namespace vt::ui
