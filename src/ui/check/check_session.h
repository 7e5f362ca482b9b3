#pragma once

#include <vector>

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QTimer>

#include "table/table_lint.h"
#include "ui/grid/cell_shading.h"

namespace vt::ui {

class StringGrid;

// A check of the shown table for cells that break their column's pattern
// (see TableLint). It marks them in the grid, steps through them from the
// current cell and follows the user's edits row by row. It reads the table
// and never writes it.
class CheckSession : public QObject, public CellShading {
    Q_OBJECT

public:
    // The mark of a suspicious cell: apart from the comparison's blue and
    // green and from the yellow of an unsaved edit.
    static const QColor kFindingBackground;

    explicit CheckSession(StringGrid& grid, QObject* parent = nullptr);
    ~CheckSession() override;

    // Judges the shown table and marks what it finds.
    void start();
    void end();
    bool active() const { return active_; }

    // Judges what has changed at once (edits are otherwise followed as soon
    // as the event that made them has ended).
    void refresh();

    const TableLint& lint() const { return lint_; }
    StringGrid& grid() const { return grid_; }
    // The finding last gone to, or -1.
    int current() const { return current_; }
    // To the next (previous) finding from the current cell, going round.
    void next();
    void previous();
    void goTo(int index);

    QColor background(int col, int row) const override;

    // The legend and «Замечание 3 из 12» while the current cell stands on
    // a finding, else the count.
    QString statusText() const;

signals:
    // The findings or the current one have changed.
    void changed();

private:
    void cellsChanged(const QModelIndex& first, const QModelIndex& last);
    void wholeTableChanged();
    bool atCurrent() const;

    StringGrid& grid_;
    bool active_ = false;
    TableLint lint_;
    int current_ = -1;
    QTimer refreshTimer_;
    std::vector<int> changedRows_;
    bool wholeTable_ = false;
};

}  // namespace vt::ui
