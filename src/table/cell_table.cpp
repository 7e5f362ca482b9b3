/*
 * Keeps the stored cells apart from the extents shown and tells an observer what changes. New
 * extents pass through one common step, except that inserting and removing rows adjusts the row
 * count directly and announces rows instead. Two nesting counters hold notifications back: an open
 * batch replaces them with one reset, and open grouped writes gather a single rectangle. Removed
 * rows carry what is needed to put them back.
 */
#include "table/cell_table.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "table/errors.h"

namespace vt {

void CellTable::SetCells(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0 || (text.empty() && Cells(col, row).empty()))
        return;
    rows_.setCell(col, row, text);
    // The else branch gathers the cell for an open Writes; with no observer, or inside a Batch, it
    // does nothing.
    if (notifying() && writesDepth_ == 0)
        observer_->cellChanged(col, row);
    else
        noteWritten(col, row, col, row);
}

void CellTable::setRowCells(int row, const std::vector<PackedCells::Update>& cells)
{
    if (row < 0 || cells.empty())
        return;
    rows_.setRowCells(row, cells);
    // The rising order makes the first and last entries the bounds, so writes to columns 2 and 7
    // are told as 2..7.
    noteWritten(std::max(cells.front().col, 0), row, cells.back().col, row);
}

void CellTable::noteWritten(int left, int top, int right, int bottom)
{
    if (!notifying())
        return;
    if (writesDepth_ == 0) {
        observer_->cellsChanged(left, top, right, bottom);
    } else if (written_.empty()) {
        written_ = {left, top, right, bottom};
    } else {
        // The area grows to the rectangle around the writes: column 1 of row 4 and column 3 of row
        // 2 give columns 1..3, rows 2..4.
        written_.left = std::min(written_.left, left);
        written_.top = std::min(written_.top, top);
        written_.right = std::max(written_.right, right);
        written_.bottom = std::max(written_.bottom, bottom);
    }
}

void CellTable::appendRowText(int row, std::string& out) const
{
    rows_.appendRowText(row, shape_.colCount, out);
}

std::optional<CellPosition> CellTable::firstUnwritableCell() const
{
    return rows_.firstCellWithSeparator(1, shape_.rowCount, shape_.colCount);
}

void CellTable::changeShape(const Shape& to)
{
    const Shape from = shape_;
    if (to == from)
        return;
    // Keeps what the final shape cannot show: a batch going from 10 columns to 1 and then to 8
    // leaves lowestColCount at 1.
    if (batchDepth_ > 0) {
        summary_.lowestColCount = std::min(summary_.lowestColCount, to.colCount);
        summary_.lowestRowCount = std::min(summary_.lowestRowCount, to.rowCount);
        summary_.fixedRowsChanged = summary_.fixedRowsChanged || to.fixedRows != from.fixedRows;
    }
    if (notifying())
        observer_->shapeAboutToChange(from, to);
    shape_ = to;
    if (notifying())
        observer_->shapeChanged(from, to);
}

void CellTable::SetColCount(int value)
{
    value = std::max(value, 1);
    if (value == shape_.colCount)
        return;
    // Looked up before the erase, which would hide the answer. Going from 6 to 4 columns drops the
    // widths of columns 4 and 5, which have the default width if they come back.
    const bool dropsWidths =
        !customWidths_.empty() && customWidths_.lower_bound(value) != customWidths_.end();
    customWidths_.erase(customWidths_.lower_bound(value), customWidths_.end());
    changeShape({value, shape_.rowCount, shape_.fixedRows});
    if (dropsWidths && notifying())
        observer_->widthsChanged();
}

void CellTable::SetRowCount(int value)
{
    value = std::max(value, 1);
    if (value == shape_.rowCount)
        return;
    // A table always has fewer header rows than rows.
    const int fixedRows = value <= shape_.fixedRows ? value - 1 : shape_.fixedRows;
    // Both counts change in one step, so the observer is never shown too many header rows: 5 rows
    // with 2 headers, cut to 2 rows, keep 1 header. The cells of hidden rows stay stored.
    changeShape({shape_.colCount, value, fixedRows});
}

void CellTable::SetFixedRows(int value)
{
    if (value == shape_.fixedRows)
        return;
    if (value < 0)
        throw Error("Grid index out of range");
    if (value >= shape_.rowCount)
        throw Error("Fixed row count must be less than row count");
    changeShape({shape_.colCount, shape_.rowCount, value});
}

void CellTable::SetDefaultColWidth(int value)
{
    customWidths_.clear();
    defaultColWidth_ = value;
    if (notifying())
        observer_->widthsChanged();
}

int CellTable::ColWidths(int col) const
{
    auto it = customWidths_.find(col);
    return it == customWidths_.end() ? defaultColWidth_ : it->second;
}

void CellTable::SetColWidth(int col, int width)
{
    if (col < 0 || width < 2)
        return;
    customWidths_[col] = width;
    if (notifying())
        observer_->widthsChanged();
}

void CellTable::ClearTable()
{
    Batch batch(*this);
    rows_.clear();
}

void CellTable::NumberColumns()
{
    Batch batch(*this);
    rows_.number(0, shape_.colCount);
}

void CellTable::replaceCells(std::shared_ptr<const FileText> file)
{
    Batch batch(*this);
    rows_.load(std::move(file));
}

void CellTable::setRowCountAsIs(int value)
{
    changeShape({shape_.colCount, value, shape_.fixedRows});
}

int CellTable::insertionRow(int row) const
{
    return std::clamp(row, shape_.fixedRows, shape_.rowCount);
}

namespace {

// Rows are ints: refuses what would move a row past the largest one.
void checkRoomFor(long long lastRow, int count)
{
    if (lastRow + count > INT_MAX)
        throw Error("Столько строк в таблицу не поместится.");
}

}  // namespace

void CellTable::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    row = insertionRow(row);
    // Checked before the observer hears of anything, so a throw leaves the table and its view in
    // step. Stored rows beyond RowCount count too, since they also move down.
    checkRoomFor(std::max(rows_.lastStoredRow(), shape_.rowCount), count);
    if (notifying())
        observer_->rowsAboutToBeInserted(row, count);
    rows_.insertRows(row, count);
    shape_.rowCount += count;
    if (notifying())
        observer_->rowsInserted(row, count);
}

RemovedRows CellTable::removeRows(int row, int count)
{
    RemovedRows removed;
    const int first = std::max(row, shape_.fixedRows);
    // Added in 64 bits because row + count may exceed an int. With 1 header row and 5 rows,
    // removeRows(0, 3) takes rows 1 and 2.
    const auto end = static_cast<int>(std::min<long long>(static_cast<long long>(row) + count,
                                                          shape_.rowCount));
    if (count <= 0 || first >= end)
        return removed;
    const int before = shape_.rowCount;
    const int taken = end - first;
    if (notifying())
        observer_->rowsAboutToBeRemoved(first, taken);
    removed.rows_ = rows_.takeRows(first, taken);
    removed.count_ = taken;
    shape_.rowCount -= taken;
    // Noted here because this removal does not pass through changeShape.
    if (batchDepth_ > 0)
        summary_.lowestRowCount = std::min(summary_.lowestRowCount, shape_.rowCount);
    if (notifying())
        observer_->rowsRemoved(first, taken);
    if (shape_.rowCount <= shape_.fixedRows)
        setRowCountAsIs(shape_.fixedRows + 1);
    // Measured after any growth back: removing all 4 data rows below 1 header leaves 2 rows, so
    // the drop is 3 while count_ is 4.
    removed.rowCountDrop_ = before - shape_.rowCount;
    return removed;
}

void CellTable::restoreRows(int row, RemovedRows removed)
{
    const int count = removed.count_;
    if (count == 0)
        return;
    checkRoomFor(std::max(rows_.lastStoredRow(), shape_.rowCount), count);
    // Rows that came back into view when these went out are hidden again.
    const int hidden = count - removed.rowCountDrop_;
    // In that case hidden is 4 - 3 = 1: RowCount goes from 2 to 1, and the 4 returning rows make
    // it 5 again.
    if (hidden > 0)
        setRowCountAsIs(std::max(shape_.rowCount - hidden, shape_.fixedRows));
    row = insertionRow(row);
    if (notifying())
        observer_->rowsAboutToBeInserted(row, count);
    rows_.putRows(row, count, std::move(removed.rows_));
    shape_.rowCount += count;
    if (notifying())
        observer_->rowsInserted(row, count);
}

CellTable::Batch::Batch(CellTable& table) : table_(table)
{
    if (table_.batchDepth_++ == 0) {
        table_.summary_ = ResetSummary{table_.shape_, table_.shape_.colCount,
                                       table_.shape_.rowCount, false};
        // Tests observer_ itself, as notifying() is already false once the depth is raised.
        if (table_.observer_ != nullptr)
            table_.observer_->tableAboutToReset();
    }
}

CellTable::Batch::~Batch()
{
    if (--table_.batchDepth_ == 0 && table_.observer_ != nullptr)
        table_.observer_->tableReset(table_.summary_);
}

CellTable::Writes::Writes(CellTable& table) : table_(table)
{
    if (table_.writesDepth_++ == 0)
        table_.written_ = Area{};
}

CellTable::Writes::~Writes()
{
    if (--table_.writesDepth_ > 0)
        return;
    // Emptied before the observer is told, so writes it makes in reply do not join the old area.
    const Area area = std::exchange(table_.written_, Area{});
    if (!area.empty() && table_.notifying())
        table_.observer_->cellsChanged(area.left, area.top, area.right, area.bottom);
}

}  // namespace vt
