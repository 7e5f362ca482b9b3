/*
 * Presents the table to Qt's views through two mappings: a table row becomes a shown row (header
 * rows taken off, or looked up in the filter), and a shown row becomes a model row by taking off
 * the window's offset. Columns go through the window alone. Edits pass from setData to edits_, and
 * the table reports changes back through the observer methods. Those for shape and rows come in
 * pairs, before and after the change; pending_, resettingRows_ and removingShown_ carry the choice
 * made in the first to the second, so that Qt's begin and end calls match.
 */
#include "ui/grid/cell_table_model.h"

#include <algorithm>
#include <optional>

#include "ui/grid/cp1251.h"

namespace vt::ui {

const QColor CellTableModel::kChangedBackground(255, 236, 160);

CellTableModel::CellTableModel(TableEdits& edits, QObject* parent)
    : QAbstractTableModel(parent), edits_(edits), table_(edits.table())
{
    syncWindow();
    // Set last, so the window has its totals before the table can report a change.
    table_.setObserver(this);
}

CellTableModel::~CellTableModel()
{
    // The table must not keep a pointer to a model that is gone.
    table_.setObserver(nullptr);
}

// Gives an invalid index for header rows, rows filtered out and cells outside the window. With one
// header row, no filter and a window offset of 100, table row 121 is shown row 120 and model row
// 20.
QModelIndex CellTableModel::indexOfCell(int col, int row) const
{
    if (row < table_.FixedRows() || row >= table_.RowCount() || !cols_.contains(col))
        return {};
    const int shownRow = shown_ ? shown_->viewRowOf(row) : row - table_.FixedRows();
    if (shownRow < 0 || !rows_.contains(shownRow))
        return {};
    return index(shownRow - rows_.offset(), col - cols_.offset());
}

// A row outside the window still counts as shown; bringIntoWindow relies on that to reach it.
bool CellTableModel::rowShown(int row) const
{
    if (row < table_.FixedRows() || row >= table_.RowCount())
        return false;
    return !shown_ || shown_->viewRowOf(row) >= 0;
}

void CellTableModel::setShownRows(std::optional<ShownRows> rows)
{
    beginResetModel();
    shown_ = std::move(rows);
    // The old offset counted rows under the previous filter, so it means nothing under the new
    // one.
    rows_.moveTo(0);
    syncWindow();
    endResetModel();
}

bool CellTableModel::needsWindow(int rows, int columns) const
{
    // A count equal to its cap still fits without a window.
    return rows > rows_.cap() || columns > cols_.cap();
}

// Call it once shown_ is up to date and before the end call to Qt, because views ask for the new
// counts as soon as that call is made.
void CellTableModel::syncWindow()
{
    rows_.setTotal(shownRowCount());
    cols_.setTotal(table_.ColCount());
}

void CellTableModel::setWindowCaps(int rows, int columns)
{
    beginResetModel();
    rows_.setCap(rows);
    cols_.setCap(columns);
    syncWindow();
    endResetModel();
    emit windowMoved(true);
}

// Returns whether the window moved, so false means either that the cell cannot be shown or that it
// was in the window already.
bool CellTableModel::bringIntoWindow(int col, int row)
{
    if (!rowShown(row) || col < 0 || col >= table_.ColCount())
        return false;
    const int shownRow = shown_ ? shown_->viewRowOf(row) : row - table_.FixedRows();
    const bool rowsMoved = rows_.bringIn(shownRow);
    const bool columnsMoved = cols_.bringIn(col);
    if (!rowsMoved && !columnsMoved)
        return false;
    emitWindowChanged(columnsMoved);
    return true;
}

bool CellTableModel::bringIntoWindow(const QRect& cells)
{
    const int top = std::max(cells.top(), table_.FixedRows());
    const int first = shownRowsAbove(top);
    // The shown rows above the row after the bottom one, less one, give the last shown row in the
    // range. If a filter shows table rows 3, 7 and 9, cells in rows 4 to 8 give first 1 and last
    // 1, which is row 7; rows 4 to 6 give first 1 and last 0, an empty range.
    const int last = shownRowsAbove(std::min(cells.bottom(), table_.RowCount() - 1) + 1) - 1;
    const bool rowsMoved = first <= last && rows_.bringIn(first, last);
    const bool columnsMoved = cols_.bringIn(std::max(cells.left(), 0), std::min(cells.right(), table_.ColCount() - 1));
    if (!rowsMoved && !columnsMoved)
        return false;
    emitWindowChanged(columnsMoved);
    return true;
}

bool CellTableModel::moveWindowRows(int rows)
{
    if (!rows_.moveTo(rows_.offset() + rows))
        return false;
    emitWindowChanged(false);
    return true;
}

// Takes window offsets, not a table cell: `row` counts shown rows from 0, with the header rows
// left out.
void CellTableModel::moveWindowTo(int col, int row)
{
    const bool rowsMoved = rows_.moveTo(row);
    const bool columnsMoved = cols_.moveTo(col);
    if (rowsMoved || columnsMoved)
        emitWindowChanged(columnsMoved);
}

// A move within the same counts is told as changed data, not as a reset. movingWindow_ is set only
// while those signals go out, and windowMoved follows once it is cleared.
void CellTableModel::emitWindowChanged(bool columnsMoved)
{
    // The view keeps its rows and columns; every cell it shows changed.
    movingWindow_ = true;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    // Titles depend on the column alone, so a move of the rows leaves them as they are.
    if (columnsMoved && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    movingWindow_ = false;
    emit windowMoved(columnsMoved);
}

int CellTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return rows_.size();
}

// Also the shown row at which `row` is or would be. Without a filter a header row gives a negative
// number, so callers with a range that may start in the header clamp it first.
int CellTableModel::shownRowsAbove(int row) const
{
    return shown_ ? shown_->firstAtOrBelow(row) : row - table_.FixedRows();
}

int CellTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_.size();
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = tableRow(index.row());
    const int col = tableColumn(index.column());
    const std::string_view text = table_.Cells(col, row);
    switch (role) {
    case Qt::DisplayRole:
        // Every character is at least a pixel wide, so no more of a long
        // field than the column's width can show; drawing all of a megabyte
        // field would make every repaint slow.
        return displayCp1251(text.substr(0, static_cast<std::size_t>(
                                                std::max(table_.ColWidths(col), 0)) + 1));
    // The editor needs the whole text: it writes back what it holds, so a cut text would shorten
    // the cell.
    case Qt::EditRole:
        return decodeCp1251(text);
    case Qt::BackgroundRole:
        // The first shading with a valid colour wins, and the mark of a changed cell comes after
        // them all.
        for (const CellShading* shading : shadings_)
            if (const QColor shade = shading->background(col, row); shade.isValid())
                return shade;
        if (edits_.marks().isChanged(col, row, text))
            return kChangedBackground;
        return {};
    default:
        return {};
    }
}

// Adding a shading again moves it instead of listing it twice; `first` lets it win over the
// others. The pointer is kept as it is, so the shading must be removed before it is destroyed. No
// signal goes out from here, so repainting is up to the caller.
void CellTableModel::addShading(const CellShading* shading, bool first)
{
    removeShading(shading);
    shadings_.insert(first ? shadings_.begin() : shadings_.end(), shading);
}

void CellTableModel::removeShading(const CellShading* shading)
{
    shadings_.erase(std::remove(shadings_.begin(), shadings_.end(), shading), shadings_.end());
}

bool CellTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Text outside the code page leaves the cell as it was. After a write, dataChanged is not
    // emitted here but in cellChanged, when the table reports the change.
    const std::optional<std::string> bytes = encodeCp1251(value.toString());
    if (!bytes)
        return false;
    // The editor writes on every keystroke; the edits make one step of them.
    edits_.type(tableColumn(index.column()), tableRow(index.row()), *bytes);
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
    // The row header, when shown, numbers the rows as the table does.
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole || section < 0 || section >= rowCount())
            return {};
        return QString::number(tableRow(section));
    }
    // Titles come from table row 0 even when there are more header rows; without header rows the
    // columns have none.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || table_.FixedRows() == 0
        || section < 0 || section >= columnCount())
        return {};
    return displayCp1251(table_.Cells(tableColumn(section), 0));
}

void CellTableModel::tableAboutToReset()
{
    beginResetModel();
}

void CellTableModel::tableReset(const ResetSummary& summary)
{
    const bool wasFiltered = shown_.has_value();
    // The filter's row numbers belong to the old contents. It goes before syncWindow counts the
    // rows, and the signals below wait until the model is whole again.
    shown_.reset();
    rows_.moveTo(0);
    cols_.moveTo(0);
    syncWindow();
    endResetModel();
    emit tableWasReset(summary);
    if (wasFiltered)
        emit shownRowsDropped();
}

// Runs while the table still has its old shape, so the new number of shown rows is worked out
// ahead. The begin call chosen here is kept in pending_ for shapeChanged to end.
void CellTableModel::shapeAboutToChange(const Shape& from, const Shape& to)
{
    emit countsAboutToChange(from, to);
    // Filtered, rows going in at the bottom are shown; those going out there
    // take the model rows that showed them.
    const int fromRows = shownRowCount();
    // If a filter shows rows 3, 7 and 9 of 10 and the table shrinks to 8 rows, rows 3 and 7 stay:
    // toRows is 2 and model row 2 is removed.
    const int toRows = shown_ && to.rowCount < from.rowCount ? shownRowsAbove(to.rowCount)
        : shown_ ? fromRows + (to.rowCount - from.rowCount)
                 : to.rowCount - to.fixedRows;
    const bool rowsChange = from.rowCount != to.rowCount;
    const bool colsChange = from.colCount != to.colCount;
    // A change of the header rows moves every row of the model; so does a
    // change of both counts at once. Both are rare and reset the view.
    if (from.fixedRows != to.fixedRows || (rowsChange && colsChange)) {
        pending_ = Pending::Reset;
        beginResetModel();
    } else if ((rowsChange || colsChange)
               && (needsWindow(fromRows, from.colCount) || needsWindow(toRows, to.colCount))) {
        // The window keeps its place; the view is given its rows anew.
        pending_ = Pending::WindowReset;
        beginResetModel();
    } else if (toRows > fromRows) {
        // From here on the counts fit under the caps before and after, so shown rows serve as
        // model rows without an offset.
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
        // Also reached when a filter hides all the rows that go: the view has nothing to remove,
        // but shapeChanged still updates the filter.
        pending_ = Pending::None;
    }
}

void CellTableModel::shapeChanged(const Shape& from, const Shape& to)
{
    const Pending pending = pending_;
    // Cleared before any signal goes out, so a slot that changes the shape again starts afresh.
    pending_ = Pending::None;
    const bool wasFiltered = shown_.has_value();
    if (shown_ && from.rowCount != to.rowCount) {
        if (to.rowCount > from.rowCount)
            shown_->insert(from.rowCount, to.rowCount - from.rowCount);
        else
            shown_->remove(to.rowCount, from.rowCount - to.rowCount);
    }
    // A full reset drops the filter, while a window reset keeps it.
    if (pending == Pending::Reset)
        shown_.reset();
    syncWindow();
    switch (pending) {
    case Pending::Reset:
    case Pending::WindowReset:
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
    // The view places its current cell, lost with the reset, first.
    if (pending == Pending::WindowReset)
        emit windowMoved(true);
    emit countsChanged(from, to);
    if (wasFiltered && !shown_)
        emit shownRowsDropped();
}

void CellTableModel::cellChanged(int col, int row)
{
    if (col >= table_.ColCount() || row >= table_.RowCount())
        return;  // hidden cells show nothing
    // Header rows have no model index; a change there can only show in the column titles.
    if (row < table_.FixedRows()) {
        if (cols_.contains(col))
            emit headerDataChanged(Qt::Horizontal, col - cols_.offset(), col - cols_.offset());
        return;
    }
    const QModelIndex changed = indexOfCell(col, row);
    // The cell is filtered out or outside the window, so there is no index to report, yet
    // listeners may still need to know.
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
    // The model columns and rows that show them: a filter may hide some
    // rows, and the window some rows and columns.
    const int firstCol = std::max(left, cols_.offset());
    // The range is cut to the window; firstCol beyond lastCol means that none of its columns are
    // in it.
    const int lastCol = std::min(right, cols_.offset() + cols_.size() - 1);
    if (top < table_.FixedRows() && firstCol <= lastCol)
        emit headerDataChanged(Qt::Horizontal, firstCol - cols_.offset(), lastCol - cols_.offset());
    const int dataTop = std::max(top, table_.FixedRows());
    if (dataTop > bottom)
        return;
    const int firstShown = shownRowsAbove(dataTop);
    const int lastShown = shownRowsAbove(bottom + 1) - 1;
    const int first = std::max(firstShown, rows_.offset());
    const int last = std::min(lastShown, rows_.offset() + rows_.size() - 1);
    // The first test finds rows a filter hides: table rows 5 to 9 span 4, but with only three of
    // them shown the shown span is 2. The others find what the window cuts off. A range partly in
    // view sends both signals.
    const bool allInView = lastShown - firstShown == bottom - dataTop && first == firstShown
        && last == lastShown && firstCol == left && lastCol == right;
    if (!allInView)
        emit hiddenCellsChanged();
    if (first <= last && firstCol <= lastCol)
        emit dataChanged(index(first - rows_.offset(), firstCol - cols_.offset()),
                         index(last - rows_.offset(), lastCol - cols_.offset()),
                         {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
}

void CellTableModel::rowsAboutToBeInserted(int row, int count)
{
    // With a window over the rows, the view is given its rows anew.
    resettingRows_ = shownRowCount() + count > rows_.cap();
    // With a cap of 1000, 995 shown rows and 10 more make 1005, so the model is reset.
    if (resettingRows_) {
        beginResetModel();
        return;
    }
    // New rows are shown even under a filter, and go in before the first shown row at or below
    // `row`.
    const int first = shownRowsAbove(row);
    beginInsertRows({}, first, first + count - 1);
}

void CellTableModel::rowsInserted(int row, int count)
{
    if (shown_)
        shown_->insert(row, count);
    syncWindow();
    if (endRowsReset())
        return;
    endInsertRows();
}

// Ends the reset begun by either rows notice. False means there was none, and the caller must end
// its own insert or removal.
bool CellTableModel::endRowsReset()
{
    if (!resettingRows_)
        return false;
    resettingRows_ = false;
    endResetModel();
    emit windowMoved(false);
    return true;
}

void CellTableModel::rowsAboutToBeRemoved(int row, int count)
{
    // The count before the removal decides: if it was over the cap, the model held only part of
    // the rows, and the window may have to show others in place of those removed.
    resettingRows_ = shownRowCount() > rows_.cap();
    if (resettingRows_) {
        beginResetModel();
        return;
    }
    // Filtered, rows out of view go without a change of the model's rows.
    const int first = shownRowsAbove(row);
    const int end = shownRowsAbove(row + count);
    // With rows 3, 7 and 9 shown, removing rows 4 to 6 gives first and end both 1, so Qt is told
    // nothing.
    removingShown_ = end > first;
    if (removingShown_)
        beginRemoveRows({}, first, end - 1);
}

void CellTableModel::rowsRemoved(int row, int count)
{
    if (shown_)
        shown_->remove(row, count);
    syncWindow();
    if (endRowsReset())
        return;
    // endRemoveRows may only follow a beginRemoveRows, which was skipped if no shown row went.
    if (removingShown_)
        endRemoveRows();
    removingShown_ = false;
}

void CellTableModel::widthsChanged()
{
    emit columnWidthsChanged();
}

}  // namespace vt::ui
