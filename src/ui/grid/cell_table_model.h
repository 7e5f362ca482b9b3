#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QRect>

#include <optional>
#include <vector>

#include "table/cell_table.h"
#include "table/shown_rows.h"
#include "table/table_edits.h"
#include "ui/grid/cell_shading.h"
#include "ui/grid/window_span.h"

namespace vt::ui {

// The cell table as a Qt model, without a copy of its text. Model rows are the
// table's rows below its header rows; the header row itself is the horizontal
// header. Changes are passed on as the table tells them: a load as one reset,
// a count change or rows inserted or removed anywhere as one insert or
// removal, an edit as one changed cell. What the user types goes through the
// table's edits, so that it can be undone; cells changed since the last load
// or save have a background of their own.
//
// A view keeps some bytes for every row and column it is given, so the model
// gives it at most kMaxViewRows rows and kMaxViewColumns columns: a window
// over larger tables (a file of bare line ends, one line of `;`) that moves
// when the grid goes to a cell outside it (bringIntoWindow). Every real type
// table fits in the window whole. Model rows and columns map to the table's
// through tableRow() and tableColumn(), table cells to model indexes through
// indexOfCell(); everything else stays in table rows and columns.
class CellTableModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT

public:
    // The background of a changed cell.
    static const QColor kChangedBackground;
    // The most rows and columns a view is given: 8 MB of row headers, and
    // far more columns than any type table has.
    static constexpr int kMaxViewRows = 1'000'000;
    static constexpr int kMaxViewColumns = 10'000;

    explicit CellTableModel(TableEdits& edits, QObject* parent = nullptr);
    ~CellTableModel() override;

    CellTable& table() const { return table_; }
    TableEdits& edits() const { return edits_; }
    // Backgrounds put over the changed-cell marks: a comparison's, a check's.
    // Where two shade a cell, the one added with `first` shows.
    void addShading(const CellShading* shading, bool first = false);
    void removeShading(const CellShading* shading);

    // Table row of a model row, table column of a model column, and the
    // model index of a table cell (invalid for a header cell, a cell outside
    // the counts or the window, or a row filtered out). Everything that goes
    // from the grid's rows and columns to the table's goes through these.
    int tableRow(int modelRow) const { return shownTableRow(modelRow + rows_.offset()); }
    int tableColumn(int modelColumn) const { return modelColumn + cols_.offset(); }
    QModelIndex indexOfCell(int col, int row) const;

    // The rows the filter shows (every data row while unfiltered), counted
    // from 0 past the window; the table row of one of them; whether the
    // filter shows table row `row`.
    int shownRowCount() const
    {
        return shown_ ? shown_->size() : table_.RowCount() - table_.FixedRows();
    }
    int shownTableRow(int shownRow) const
    {
        return shown_ ? shown_->at(shownRow) : shownRow + table_.FixedRows();
    }
    bool rowShown(int row) const;

    // The window: the first shown row and table column the view is given.
    // While the table fits, both are 0 and the view has every row and column.
    int windowRow() const { return rows_.offset(); }
    int windowColumn() const { return cols_.offset(); }
    bool rowsWindowed() const { return rows_.windowed(); }
    bool columnsWindowed() const { return cols_.windowed(); }
    // Moves the window so that it holds the table cell (a row the filter
    // shows). The view keeps its rows and columns; each model index shows
    // another cell after a move, so the view's current cell, selection and
    // open editor must be placed anew. Returns whether the window moved.
    bool bringIntoWindow(int col, int row);
    // The same for a range of cells (table columns and rows): all of it
    // where it fits.
    bool bringIntoWindow(const QRect& cells);
    // Moves the window's first row by `rows` (within the ends); returns
    // whether it moved.
    bool moveWindowRows(int rows);
    // Puts the window's start at shown row `row` and table column `col`
    // (within the ends), as it was before a load, say.
    void moveWindowTo(int col, int row);
    // Smaller windows, for tests.
    void setWindowCaps(int rows, int columns);
    // While the window moves (its cells' dataChanged is no edit).
    bool movingWindow() const { return movingWindow_; }

    // Only these table rows are shown (in a filtered view), or every data
    // row (nullopt). Rows put in while filtered are shown; a load, or a
    // change of the header rows, shows every row again.
    void setShownRows(std::optional<ShownRows> rows);
    bool filtered() const { return shown_.has_value(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Around a change of the counts or of FixedRows that is not part of a load.
    void countsAboutToChange(const vt::Shape& from, const vt::Shape& to);
    void countsChanged(const vt::Shape& from, const vt::Shape& to);
    // After a load (or ClearTable), once the model has been reset.
    void tableWasReset(const vt::ResetSummary& summary);
    // A filtered view came to show every row again by itself (see setShownRows).
    void shownRowsDropped();
    // Cells of rows the filter hides changed: no view index can tell which.
    void hiddenCellsChanged();
    void columnWidthsChanged();
    // The window moved (bringIntoWindow), or a change of the table while a
    // window is in use reset the model: the current cell must be placed anew.
    void windowMoved(bool columnsMoved);

private:
    enum class Pending { None, Reset, WindowReset, InsertRows, RemoveRows, InsertColumns, RemoveColumns };

    void tableAboutToReset() override;
    void tableReset(const ResetSummary& summary) override;
    void shapeAboutToChange(const Shape& from, const Shape& to) override;
    void shapeChanged(const Shape& from, const Shape& to) override;
    void cellChanged(int col, int row) override;
    void cellsChanged(int left, int top, int right, int bottom) override;
    void widthsChanged() override;
    void rowsAboutToBeInserted(int row, int count) override;
    void rowsInserted(int row, int count) override;
    void rowsAboutToBeRemoved(int row, int count) override;
    void rowsRemoved(int row, int count) override;

    TableEdits& edits_;
    CellTable& table_;
    // How many data rows are shown above table row `row`: the view row of
    // the first shown row at or below it (RowCount gives all of them).
    int shownRowsAbove(int row) const;
    // Whether a change from or to these counts of shown rows and columns
    // needs a window: such changes reset the model.
    bool needsWindow(int rows, int columns) const;
    // The window's spans follow the table's counts.
    void syncWindow();
    void emitWindowChanged(bool columnsMoved);
    // Ends the reset that rows inserted or removed past the window's cap began
    // in place of an insert or removal; false when none was begun.
    bool endRowsReset();

    Pending pending_ = Pending::None;
    std::vector<const CellShading*> shadings_;
    std::optional<ShownRows> shown_;
    bool removingShown_ = false;
    bool resettingRows_ = false;
    bool movingWindow_ = false;
    WindowSpan rows_{kMaxViewRows};
    WindowSpan cols_{kMaxViewColumns};
};

}  // namespace vt::ui
