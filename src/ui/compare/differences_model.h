#pragma once

#include <QAbstractTableModel>

#include "table/table_comparison.h"

namespace vt::ui {

// The differences of a comparison as a list: row, column, old text and new
// text, one line per difference, in the comparison's order.
class DifferencesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { RowColumn, ColColumn, OldColumn, NewColumn, ColumnCount };

    explicit DifferencesModel(QObject* parent = nullptr);

    // Shows the differences of `comparison`, which must outlive the model or
    // the next call (nullptr: none).
    void setComparison(const TableComparison* comparison);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TableComparison* comparison_ = nullptr;
};

}  // namespace vt::ui
