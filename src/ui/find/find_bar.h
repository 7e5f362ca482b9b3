#pragma once

#include <functional>

#include <QFrame>
#include <QList>

#include "ui/find/grid_search.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vt::ui {

class FieldError;
class StringGrid;

// Find and replace in the shown table, in a bar that floats over the grid's
// top-right corner like the find box of code editors and leaves the grid
// usable while it is shown. It sits beside the grid, not inside it, so the
// grid keeps its size; a found cell is scrolled clear of it, and where the
// cell is too near the top for that, the bar steps down below the cell.
// Enter and F3 find the next match, Shift with them the previous one; Escape
// closes the bar and gives the grid the focus.
class FindBar : public QFrame {
    Q_OBJECT

public:
    // The bar over `grid`, as a child of the grid's parent; hidden at first.
    explicit FindBar(StringGrid* grid);

    // «Найти…» (Ctrl+F), «Заменить…» (Ctrl+H), «Найти далее» (F3) and
    // «Найти ранее» (Shift+F3), for the main window's Edit menu.
    QList<QAction*> menuActions() const;

    void openFind();
    void openReplace();
    void findNext();
    void findPrevious();
    void replaceOne();
    void replaceAll();
    // Hides the bar and gives the grid the focus, on the cell found last.
    void closeBar();
    // The name of the shown table's file, for the progress box of a long
    // search or replace all.
    void setTableName(std::function<QString()> name) { tableName_ = std::move(name); }

signals:
    // For the status bar; empty clears an earlier message.
    void message(const QString& text);
    // A text no cell can hold: the status bar says why, and it beeps.
    void refused(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(bool withReplace);
    void find(vt::FindDirection direction);
    void report(const SearchOutcome& outcome);
    SearchQuery query() const;
    // Says under each field what is wrong with the expression or its
    // replacement, as they are typed.
    void checkPattern();
    QString tableName() const;
    // What the progress box of a long search says.
    QString searchingWhat() const;
    // The grid's cell area in the coordinates of the bar's parent.
    QRect cellArea() const;
    // At the right edge of the cell area, `drop` pixels below its top.
    void place(int drop);
    bool coversCurrentCell() const;
    // After a find: the found cell out from under the bar.
    void uncoverCurrentCell();

    StringGrid* grid_;
    QWidget* cells_;  // the grid's viewport, which the bar lies over
    QLineEdit* query_;
    QLineEdit* replacement_;
    QCheckBox* matchCase_;
    QCheckBox* wholeCell_;
    QCheckBox* regex_;
    FieldError* queryError_;
    FieldError* replacementError_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
    QPushButton* replaceOne_;
    QPushButton* replaceAll_;
    std::function<QString()> tableName_;
    QAction* findAction_;
    QAction* replaceAction_;
    QAction* findNextAction_;
    QAction* findPreviousAction_;
    int drop_ = 0;
};

}  // namespace vt::ui
