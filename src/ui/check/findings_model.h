#pragma once

#include <QAbstractTableModel>

namespace vt {
class CellTable;
class TableLint;
}  // namespace vt

namespace vt::ui {

// The findings of a check as a list: row, column, the cell's text and the
// reason, one line per finding, in the check's order.
class FindingsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { RowColumn, ColColumn, TextColumn, ReasonColumn, ColumnCount };

    explicit FindingsModel(QObject* parent = nullptr);

    // Shows the findings of `lint` over `table`, which must outlive the model
    // or the next call (nullptr: none).
    void setFindings(const TableLint* lint, const CellTable* table);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TableLint* lint_ = nullptr;
    const CellTable* table_ = nullptr;
};

}  // namespace vt::ui
