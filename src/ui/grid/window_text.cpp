/*
 * Describes the model's window over the table: one piece for each windowed dimension, joined by a
 * comma, or an empty string when neither is windowed.
 */
#include "ui/grid/window_text.h"

#include <QStringList>

#include "ui/common/number_text.h"
#include "ui/grid/cell_table_model.h"

namespace vt::ui {

QString windowText(const CellTableModel& model)
{
    QStringList parts;
    // A window without rows has no first or last row to name.
    if (model.rowsWindowed() && model.rowCount() > 0) {
        const CellTable& table = model.table();
        // The total leaves out the fixed rows: 101 rows with 1 fixed give 100.
        parts << QStringLiteral("строки %1–%2 из %3")
                     .arg(groupedNumber(model.tableRow(0)), groupedNumber(model.tableRow(model.rowCount() - 1)),
                          groupedNumber(table.RowCount() - table.FixedRows()));
    }
    if (model.columnsWindowed() && model.columnCount() > 0) {
        parts << QStringLiteral("столбцы %1–%2 из %3")
                     .arg(groupedNumber(model.tableColumn(0)),
                          groupedNumber(model.tableColumn(model.columnCount() - 1)),
                          groupedNumber(model.table().ColCount()));
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Показаны ") + parts.join(QStringLiteral(", "));
}

}  // namespace vt::ui
