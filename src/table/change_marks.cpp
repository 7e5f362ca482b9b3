/*
 * Decides whether a cell differs from the baseline by tracing its row to the baseline row it came
 * from and comparing the texts there. The baseline text comes from file_ when that row is one of
 * its lines, otherwise from originals_, which is filled before a write. Every call reads the row
 * mapping as it stands, so writes and row moves must be reported in the order they happen.
 */
#include "table/change_marks.h"

#include <algorithm>

namespace vt {

void ChangeMarks::reset(int rowCount, std::shared_ptr<const FileText> file)
{
    file_ = std::move(file);
    baselineRows_ = rowCount;
    origins_.clear();
    origins_.shrink_to_fit();
    tailShift_ = 0;
    originals_.clear();
}

std::optional<std::string_view> ChangeMarks::fileText(int col, std::int32_t baselineRow) const
{
    // Line i of the file is baseline row i + 1, so row 0 is never found here and its texts go to
    // originals_.
    if (file_ == nullptr || baselineRow < 1 || baselineRow > file_->lineCount())
        return std::nullopt;
    return file_->field(baselineRow - 1, col);
}

std::int32_t ChangeMarks::origin(int row) const
{
    if (row < static_cast<int>(origins_.size()))
        return origins_[static_cast<std::size_t>(row)];
    return row + tailShift_;
}

void ChangeMarks::coverRowsAbove(int row)
{
    const auto size = static_cast<int>(origins_.size());
    if (row <= size)
        return;
    origins_.reserve(static_cast<std::size_t>(row));
    for (int r = size; r < row; ++r)
        origins_.push_back(r + tailShift_);
}

void ChangeMarks::noteWrite(int col, int row, std::string_view before)
{
    const std::int32_t from = origin(row);
    if (from < 0 || from >= baselineRows_)
        return;  // a new row is changed whatever it holds
    if (file_ != nullptr && fileText(col, from))
        return;  // the file keeps it
    originals_[from].merge({{col, before}}, true);
}

void ChangeMarks::noteRowWrites(int row, const std::vector<PackedCells::Update>& before)
{
    const std::int32_t from = origin(row);
    // Column 0 speaks for the whole row, as the range check in fileText looks at the row only.
    if (from < 0 || from >= baselineRows_ || fileText(0, from))
        return;
    originals_[from].merge(before, true);
}

void ChangeMarks::insertRows(int row, int count, const std::vector<std::int32_t>& origins)
{
    if (count <= 0)
        return;
    // The rows above must be recorded with the old tailShift_ before it changes. Inserting 2 rows
    // at row 3 of an unmoved table records 0, 1, 2, then two kNewRow entries, and tailShift_
    // becomes -2, so row 5 is traced to 3.
    coverRowsAbove(row);
    if (origins.size() == static_cast<std::size_t>(count))
        origins_.insert(origins_.begin() + row, origins.begin(), origins.end());
    else
        origins_.insert(origins_.begin() + row, static_cast<std::size_t>(count), kNewRow);
    tailShift_ -= count;
}

std::vector<std::int32_t> ChangeMarks::removeRows(int row, int count)
{
    if (count <= 0)
        return {};
    // Covers the removed rows too, so that their origins can be returned. Taking 2 rows at row 3
    // of an unmoved table returns {3, 4}, and row 3 is then traced to 5.
    coverRowsAbove(row + count);
    const auto first = origins_.begin() + row;
    std::vector<std::int32_t> removed(first, first + count);
    origins_.erase(first, first + count);
    tailShift_ += count;
    return removed;
}

bool ChangeMarks::rowIsNew(int row) const
{
    const std::int32_t from = origin(row);
    // An origin past the baseline's end is a row below its last one, which needs no entry in
    // origins_ to count as new.
    return from < 0 || from >= baselineRows_;
}

bool ChangeMarks::isChanged(int col, int row, std::string_view text) const
{
    if (rowIsNew(row))
        return true;
    if (const std::optional<std::string_view> loaded = fileText(col, origin(row)))
        return *loaded != text;
    if (originals_.empty())
        return false;
    const auto it = originals_.find(origin(row));
    // No noted text means no write was reported for the row, so it still holds its baseline.
    if (it == originals_.end())
        return false;
    const std::optional<std::string_view> original = it->second.find(col);
    return original && *original != text;
}

}  // namespace vt
