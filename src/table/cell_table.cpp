#include "table/cell_table.h"

#include <algorithm>
#include <utility>

#include "table/errors.h"

namespace vt {

std::string_view PackedRow::field(int col) const
{
    const std::uint32_t begin = col == 0 ? 0 : ends[col - 1] + 1;
    return std::string_view(raw).substr(begin, ends[col] - begin);
}

void PackedRow::append(std::string_view text)
{
    raw.append(text);
    ends.push_back(static_cast<std::uint32_t>(raw.size()));
    raw.push_back(';');
}

namespace {

// Puts `text` in place of field `col`, moving the fields after it.
void replaceField(PackedRow& row, int col, std::string_view text)
{
    const std::uint32_t begin = col == 0 ? 0 : row.ends[col - 1] + 1;
    const std::uint32_t oldLength = row.ends[col] - begin;
    row.raw.replace(begin, oldLength, text);
    const auto delta = static_cast<std::uint32_t>(text.size()) - oldLength;  // wraps on shrink
    for (std::size_t k = col; k < row.ends.size(); ++k)
        row.ends[k] += delta;
}

}  // namespace

std::string_view CellTable::Cells(int col, int row) const
{
    if (col < 0 || row < 0)
        return {};
    if (const PackedRow* packed = packedRow(row); packed != nullptr && col < packed->fieldCount())
        return packed->field(col);
    if (const auto* loose = looseCells(row)) {
        if (auto it = loose->find(col); it != loose->end())
            return it->second;
    }
    return {};
}

void CellTable::SetCells(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0)
        return;
    if (row < static_cast<int>(rows_.size()) && col < rows_[row].fieldCount()) {
        replaceField(rows_[row], col, std::string(text));  // the copy guards against text viewing this row
    } else if (text.empty()) {
        auto it = loose_.find(row);
        if (it == loose_.end() || it->second.erase(col) == 0)
            return;
        if (it->second.empty())
            loose_.erase(it);
    } else {
        loose_[row][col] = std::string(text);
    }
    if (notifying())
        observer_->cellChanged(col, row);
}

const PackedRow* CellTable::packedRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[row];
}

const std::map<int, std::string>* CellTable::looseCells(int row) const
{
    if (loose_.empty())
        return nullptr;
    auto it = loose_.find(row);
    return it == loose_.end() ? nullptr : &it->second;
}

void CellTable::changeShape(const Shape& to)
{
    const Shape from = shape_;
    if (to == from)
        return;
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
    loose_.clear();
}

void CellTable::NumberColumns()
{
    Batch batch(*this);
    if (rows_.empty())
        rows_.resize(1);
    PackedRow& old = rows_[0];
    PackedRow header;
    for (int col = 0; col < shape_.colCount; ++col)
        header.append(std::to_string(col));
    for (int col = shape_.colCount; col < old.fieldCount(); ++col)
        header.append(old.field(col));
    old = std::move(header);
    if (auto it = loose_.find(0); it != loose_.end()) {
        auto& cells = it->second;
        cells.erase(cells.begin(), cells.lower_bound(old.fieldCount()));
        if (cells.empty())
            loose_.erase(it);
    }
}

void CellTable::installRows(std::vector<PackedRow> rows)
{
    Batch batch(*this);
    rows_ = std::move(rows);
    loose_.clear();
}

CellTable::Batch::Batch(CellTable& table) : table_(table)
{
    if (table_.batchDepth_++ == 0) {
        table_.summary_ = ResetSummary{table_.shape_, table_.shape_.colCount,
                                       table_.shape_.rowCount, false};
        if (table_.observer_ != nullptr)
            table_.observer_->tableAboutToReset();
    }
}

CellTable::Batch::~Batch()
{
    if (--table_.batchDepth_ == 0 && table_.observer_ != nullptr)
        table_.observer_->tableReset(table_.summary_);
}

}  // namespace vt
