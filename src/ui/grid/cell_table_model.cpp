#include "ui/grid/cell_table_model.h"

#include <algorithm>
#include <optional>

#include "ui/grid/cp1251.h"

namespace vt::ui {

const QColor CellTableModel::kChangedBackground(255, 236, 160);

CellTableModel::CellTableModel(TableEdits& edits, QObject* parent)
    : QAbstractTableModel(parent), edits_(edits), table_(edits.table())
{
    table_.setObserver(this);
}

CellTableModel::~CellTableModel()
{
    table_.setObserver(nullptr);
}

QModelIndex CellTableModel::indexOfCell(int col, int row) const
{
    if (shown_)
        return row < table_.RowCount() ? index(shown_->viewRowOf(row), col) : QModelIndex();
    return index(row - table_.FixedRows(), col);
}

void CellTableModel::setShownRows(std::optional<ShownRows> rows)
{
    beginResetModel();
    shown_ = std::move(rows);
    endResetModel();
}

int CellTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return shown_ ? shown_->size() : table_.RowCount() - table_.FixedRows();
}

int CellTableModel::rowsBelow(int rowCount) const
{
    return shown_ ? shown_->firstAtOrBelow(rowCount) : rowCount - table_.FixedRows();
}

int CellTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.ColCount();
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = tableRow(index.row());
    const std::string_view text = table_.Cells(index.column(), row);
    switch (role) {
    case Qt::DisplayRole:
        // Every character is at least a pixel wide, so no more of a long
        // field than the column's width can show; drawing all of a megabyte
        // field would make every repaint slow.
        return displayCp1251(text.substr(0, static_cast<std::size_t>(
                                                std::max(table_.ColWidths(index.column()), 0)) + 1));
    case Qt::EditRole:
        return decodeCp1251(text);
    case Qt::BackgroundRole:
        if (shading_ != nullptr)
            if (const QColor shade = shading_->background(index.column(), row); shade.isValid())
                return shade;
        if (edits_.marks().isChanged(index.column(), row, text))
            return kChangedBackground;
        return {};
    default:
        return {};
    }
}

bool CellTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const std::optional<std::string> bytes = encodeCp1251(value.toString());
    if (!bytes)
        return false;
    // The editor writes on every keystroke; the edits make one step of them.
    edits_.type(index.column(), tableRow(index.row()), *bytes);
    return true;
}

Qt::ItemFlags CellTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || table_.FixedRows() == 0
        || section < 0 || section >= table_.ColCount())
        return {};
    return displayCp1251(table_.Cells(section, 0));
}

void CellTableModel::tableAboutToReset()
{
    beginResetModel();
}

void CellTableModel::tableReset(const ResetSummary& summary)
{
    const bool wasFiltered = shown_.has_value();
    shown_.reset();
    endResetModel();
    emit tableWasReset(summary);
    if (wasFiltered)
        emit shownRowsDropped();
}

void CellTableModel::shapeAboutToChange(const Shape& from, const Shape& to)
{
    emit countsAboutToChange(from, to);
    // Filtered, rows going in at the bottom are shown; those going out there
    // take the model rows that showed them.
    const int fromRows = rowCount();
    const int toRows = shown_ && to.rowCount < from.rowCount ? rowsBelow(to.rowCount)
        : shown_ ? fromRows + (to.rowCount - from.rowCount)
                 : to.rowCount - to.fixedRows;
    const bool rowsChange = from.rowCount != to.rowCount;
    const bool colsChange = from.colCount != to.colCount;
    // A change of the header rows moves every row of the model; so does a
    // change of both counts at once. Both are rare and reset the view.
    if (from.fixedRows != to.fixedRows || (rowsChange && colsChange)) {
        pending_ = Pending::Reset;
        beginResetModel();
    } else if (toRows > fromRows) {
        pending_ = Pending::InsertRows;
        beginInsertRows({}, fromRows, toRows - 1);
    } else if (toRows < fromRows) {
        pending_ = Pending::RemoveRows;
        beginRemoveRows({}, toRows, fromRows - 1);
    } else if (to.colCount > from.colCount) {
        pending_ = Pending::InsertColumns;
        beginInsertColumns({}, from.colCount, to.colCount - 1);
    } else if (to.colCount < from.colCount) {
        pending_ = Pending::RemoveColumns;
        beginRemoveColumns({}, to.colCount, from.colCount - 1);
    } else {
        pending_ = Pending::None;
    }
}

void CellTableModel::shapeChanged(const Shape& from, const Shape& to)
{
    const Pending pending = pending_;
    pending_ = Pending::None;
    const bool wasFiltered = shown_.has_value();
    if (shown_ && from.rowCount != to.rowCount) {
        if (to.rowCount > from.rowCount)
            shown_->insert(from.rowCount, to.rowCount - from.rowCount);
        else
            shown_->remove(to.rowCount, from.rowCount - to.rowCount);
    }
    switch (pending) {
    case Pending::Reset:
        shown_.reset();
        endResetModel();
        break;
    case Pending::InsertRows:
        endInsertRows();
        break;
    case Pending::RemoveRows:
        endRemoveRows();
        break;
    case Pending::InsertColumns:
        endInsertColumns();
        break;
    case Pending::RemoveColumns:
        endRemoveColumns();
        break;
    case Pending::None:
        break;
    }
    emit countsChanged(from, to);
    if (wasFiltered && !shown_)
        emit shownRowsDropped();
}

void CellTableModel::cellChanged(int col, int row)
{
    if (col >= table_.ColCount() || row >= table_.RowCount())
        return;  // hidden cells show nothing
    if (row < table_.FixedRows()) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex changed = indexOfCell(col, row);
    if (!changed.isValid()) {
        emit hiddenCellsChanged();
        return;
    }
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
}

void CellTableModel::cellsChanged(int left, int top, int right, int bottom)
{
    right = std::min(right, table_.ColCount() - 1);
    bottom = std::min(bottom, table_.RowCount() - 1);
    if (left > right || top > bottom)
        return;  // hidden cells show nothing
    if (top < table_.FixedRows())
        emit headerDataChanged(Qt::Horizontal, left, right);
    // The model rows that show table rows top..bottom (a filter may hide some).
    const int first = rowsBelow(std::max(top, table_.FixedRows()));
    const int last = rowsBelow(bottom + 1) - 1;
    if (last - first + 1 < bottom + 1 - std::max(top, table_.FixedRows()))
        emit hiddenCellsChanged();
    if (first <= last)
        emit dataChanged(index(first, left), index(last, right), {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
}

void CellTableModel::rowsAboutToBeInserted(int row, int count)
{
    const int first = rowsBelow(row);
    beginInsertRows({}, first, first + count - 1);
}

void CellTableModel::rowsInserted(int row, int count)
{
    if (shown_)
        shown_->insert(row, count);
    endInsertRows();
}

void CellTableModel::rowsAboutToBeRemoved(int row, int count)
{
    // Filtered, rows out of view go without a change of the model's rows.
    const int first = rowsBelow(row);
    const int end = rowsBelow(row + count);
    removingShown_ = end > first;
    if (removingShown_)
        beginRemoveRows({}, first, end - 1);
}

void CellTableModel::rowsRemoved(int row, int count)
{
    if (shown_)
        shown_->remove(row, count);
    if (removingShown_)
        endRemoveRows();
    removingShown_ = false;
}

void CellTableModel::widthsChanged()
{
    emit columnWidthsChanged();
}

}  // namespace vt::ui
