#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "table/cell_table.h"
#include "table/table_edits.h"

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

    // Table row of a model row, and the model index of a table cell (invalid
    // for a header cell or a cell outside the counts).
    int tableRow(int modelRow) const { return modelRow + table_.FixedRows(); }
    QModelIndex indexOfCell(int col, int row) const;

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
    Pending pending_ = Pending::None;
};

}  // namespace vt::ui
