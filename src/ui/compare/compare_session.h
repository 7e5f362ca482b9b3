#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QTimer>

#include "table/file_text.h"
#include "table/table_comparison.h"
#include "ui/grid/cell_shading.h"

namespace vt::ui {

class StringGrid;

// A comparison of the shown table, unsaved edits included, with an earlier
// version of its file: the backup or the file as it is on disk. It marks the
// cells that differ in the grid, steps through the differences and follows
// the edits the user goes on making.
class CompareSession : public QObject, public CellShading {
    Q_OBJECT

public:
    enum class Against { Backup, FileOnDisk };

    // Backgrounds of a cell that differs and of a row that is new, both apart
    // from the yellow of an unsaved edit.
    static const QColor kChangedBackground;
    static const QColor kAddedBackground;

    explicit CompareSession(StringGrid& grid, QObject* parent = nullptr);
    ~CompareSession() override;

    // Reads `path` and compares the shown table with it. Throws vt::Error,
    // changing nothing, when the file is missing or cannot be read.
    void start(Against against, const std::string& path);
    void end();
    bool active() const { return active_; }
    Against against() const { return against_; }
    const std::string& path() const { return path_; }

    // Compares again at once (edits are otherwise followed a moment later).
    void refresh();
    // The table has changed: compared again once the changes pause.
    void tableChanged();
    // Reads the earlier version again (the file on disk after a save); ends
    // the comparison when it is gone.
    void reread();

    const TableComparison& comparison() const { return comparison_; }
    // The difference last gone to, or -1.
    int current() const { return current_; }
    // To the next (previous) difference from the current cell, going round.
    void next();
    void previous();
    void goTo(int index);

    QColor background(int col, int row) const override;

    // What the status bar shows: the legend, the count, where F7 stands.
    QString statusText() const;

signals:
    // The differences or the current one have changed.
    void changed();
    void ended();

private:
    void compare();
    // Cells of the view's rows first..last have changed (for the rows to
    // compare again); a change of anything else asks for a whole comparison.
    void cellsChanged(const QModelIndex& first, const QModelIndex& last);
    void countsChanged() { wholeTable_ = true; }
    // The current cell is where the difference last gone to is.
    bool atCurrent() const;

    StringGrid& grid_;
    bool active_ = false;
    Against against_ = Against::Backup;
    std::string path_;
    std::unique_ptr<FileText> original_;
    TableComparison comparison_;
    int current_ = -1;
    QTimer refreshTimer_;
    // What has changed since the last comparison: the table rows whose
    // cells were edited, or more than those rows can tell.
    std::vector<int> changedRows_;
    bool wholeTable_ = true;
};

}  // namespace vt::ui
