#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <optional>

#include "table/cell_table.h"
#include "table/shown_rows.h"
#include "table/table_edits.h"
#include "ui/grid/cell_shading.h"

namespace vt::ui {

// The cell table as a Qt model, without a copy of its text. Model rows are the
// table's rows below its header rows; the header row itself is the horizontal
// header. Changes are passed on as the table tells them: a load as one reset,
// a count change or rows inserted or removed anywhere as one insert or
// removal, an edit as one changed cell. What the user types goes through the
// table's edits, so that it can be undone; cells changed since the last load
// or save have a background of their own.
class CellTableModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT

public:
    // The background of a changed cell.
    static const QColor kChangedBackground;

    explicit CellTableModel(TableEdits& edits, QObject* parent = nullptr);
    ~CellTableModel() override;

    CellTable& table() const { return table_; }
    TableEdits& edits() const { return edits_; }
    // Backgrounds put over the changed-cell marks (none: nullptr).
    void setShading(const CellShading* shading) { shading_ = shading; }

    // Table row of a model row, and the model index of a table cell (invalid
    // for a header cell, a cell outside the counts or a row filtered out).
    // Everything that goes from the grid's rows to the table's goes through
    // these two.
    int tableRow(int modelRow) const
    {
        return shown_ ? shown_->at(modelRow) : modelRow + table_.FixedRows();
    }
    QModelIndex indexOfCell(int col, int row) const;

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

private:
    enum class Pending { None, Reset, InsertRows, RemoveRows, InsertColumns, RemoveColumns };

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
    // The model rows at the table's bottom, for a count change there.
    int rowsBelow(int rowCount) const;

    Pending pending_ = Pending::None;
    const CellShading* shading_ = nullptr;
    std::optional<ShownRows> shown_;
    bool removingShown_ = false;
};

}  // namespace vt::ui
