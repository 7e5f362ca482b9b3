#pragma once

#include <vector>

#include <QTimer>
#include <QWidget>

class QAction;
class QLineEdit;

namespace vt::ui {

class StringGrid;

// The row filter: a bar above the grid with a text box under every column.
// The grid then shows only the rows whose cells hold every box's text
// (letters in either case, as find takes them; "=text" for a whole cell).
// The filter follows the typing once it pauses, and at once on Enter;
// Escape in a box goes back to the grid, keeping the filter. The bar's
// command (Ctrl+Shift+L) opens it, and closes it again, showing every row.
class FilterBar : public QWidget {
    Q_OBJECT

public:
    // The bar over `grid`, as a child of the grid's parent; hidden at first.
    explicit FilterBar(StringGrid* grid);

    QAction* toggleAction() const { return toggle_; }
    // The box under the grid's column `col` (made when first needed); the
    // grid's columns are the table's, but for a window over a very wide table.
    QLineEdit* box(int col);

    void openBar();
    // Hides the bar and shows every row, the current cell kept.
    void closeBar();
    // Filters by what the boxes hold now.
    void apply();
    // After the table just saved was read back: the boxes take again what
    // they held before that load dropped the filter, and filter by it.
    void reapplyDropped();

    // The height the bar takes above the grid while it is shown.
    int barHeight() const;

signals:
    // The rows shown have changed (also by a load, which shows every row).
    void shownChanged();
    // The bar was shown or hidden: the grid makes room for it.
    void shownOrHidden();
    // For the status bar: the filter was ended to show a row it hid.
    void message(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBoxes();
    // The box under column `col` has the focus: its column comes into view.
    void bringIntoView(int col);
    // A command went to table row `row`, which the filter hid: every row is
    // shown again, and the status bar says why.
    void rowWanted(int row);
    // Shows every row again and empties the boxes, after a load.
    void dropped();
    // The grid's window over a very wide table moved.
    void windowMoved();

    StringGrid* grid_;
    // The grid's cells, watched for moves; kept, as the grid may be half
    // gone when they hear of it.
    QObject* cells_ = nullptr;
    QAction* toggle_;
    std::vector<QLineEdit*> boxes_;
    std::vector<QString> droppedTexts_;  // what the boxes held at the last drop
    int boxesFrom_ = 0;                   // the table column of the first box
    QTimer applyTimer_;
};

// «Показано 12 из 3 400 строк».
QString shownRowsText(int shown, int total);

}  // namespace vt::ui
