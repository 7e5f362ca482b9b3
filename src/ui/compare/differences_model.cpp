/*
 * Feeds a table view with the differences of one comparison, a line for each. The model holds a
 * pointer to the comparison and reads it anew on every request, so the differences must not change
 * behind its back between two calls of setComparison. Setting the pointer inside a model reset is
 * what makes the views drop their old indexes and ask for counts and texts again.
 */
#include "ui/compare/differences_model.h"

#include "ui/grid/cp1251.h"

namespace vt::ui {

namespace {

// Bytes of a text the list shows; a line of the list is never wider.
constexpr std::size_t kShownBytes = 200;

QString shown(const std::string& text)
{
    // Windows-1251 has one byte per character, so a cut at any byte splits no letter: 200 bytes
    // are shown whole, 201 become 200 characters and an ellipsis.
    if (text.size() <= kShownBytes)
        return displayCp1251(text);
    return displayCp1251(std::string_view(text).substr(0, kShownBytes)) + QChar(0x2026);
}

}  // namespace

DifferencesModel::DifferencesModel(QObject* parent) : QAbstractTableModel(parent) {}

void DifferencesModel::setComparison(const TableComparison* comparison)
{
    beginResetModel();
    comparison_ = comparison;
    endResetModel();
}

int DifferencesModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() || comparison_ == nullptr ? 0 : static_cast<int>(comparison_->differences().size());
}

int DifferencesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DifferencesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex has held the row below rowCount, which is 0 without a comparison, so the pointer
    // is not null here.
    const TableDifference& difference = comparison_->differences()[static_cast<std::size_t>(index.row())];
    using Kind = TableDifference::Kind;
    switch (index.column()) {
    case RowColumn:
        if (difference.kind == Kind::DeletedRow)
            return QStringLiteral("удалена перед %1").arg(difference.row);
        return difference.row;
    // An added or deleted row differs as a whole, so words stand here in place of a column number.
    case ColColumn:
        if (difference.kind == Kind::AddedRow)
            return QStringLiteral("строка добавлена");
        if (difference.kind == Kind::DeletedRow)
            return QStringLiteral("строка удалена");
        return difference.col;
    case OldColumn:
        return shown(difference.oldText);
    case NewColumn:
        return shown(difference.newText);
    default:
        return {};
    }
}

QVariant DifferencesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RowColumn:
        return QStringLiteral("Строка");
    case ColColumn:
        return QStringLiteral("Столбец");
    case OldColumn:
        return QStringLiteral("Было");
    case NewColumn:
        return QStringLiteral("Стало");
    default:
        return {};
    }
}

}  // namespace vt::ui
