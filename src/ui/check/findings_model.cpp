#include "ui/check/findings_model.h"

#include "table/cell_table.h"
#include "table/table_lint.h"
#include "ui/grid/cp1251.h"

namespace vt::ui {

namespace {

// Bytes of a cell the list shows; a line of the list is never wider.
constexpr std::size_t kShownBytes = 200;

}  // namespace

FindingsModel::FindingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void FindingsModel::setFindings(const TableLint* lint, const CellTable* table)
{
    beginResetModel();
    lint_ = lint;
    table_ = table;
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || lint_ == nullptr ? 0 : static_cast<int>(lint_->findings().size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LintFinding& finding = lint_->findings()[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case RowColumn:
        return finding.row;
    case ColColumn:
        return finding.col;
    case TextColumn: {
        const std::string_view text = table_->Cells(finding.col, finding.row);
        if (text.size() <= kShownBytes)
            return displayCp1251(text);
        return displayCp1251(text.substr(0, kShownBytes)) + QChar(0x2026);
    }
    case ReasonColumn:
        return QString::fromStdString(finding.reason);
    default:
        return {};
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RowColumn:
        return QStringLiteral("Строка");
    case ColColumn:
        return QStringLiteral("Столбец");
    case TextColumn:
        return QStringLiteral("Текст");
    case ReasonColumn:
        return QStringLiteral("Причина");
    default:
        return {};
    }
}

}  // namespace vt::ui
