#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vt {

class CellTable;
class FileText;

// One place where the shown table differs from an earlier version of it.
struct TableDifference {
    enum class Kind { ChangedCell, AddedRow, DeletedRow };
    Kind kind = Kind::ChangedCell;
    // The shown table's row; for a deleted row, the row it stood above
    // (RowCount when it stood at the end).
    int row = 0;
    int col = 0;       // the changed cell's column; 0 for whole rows
    int oldLine = -1;  // the earlier version's line (from 0); -1 for an added row
    std::string oldText;  // the cell's text, or a deleted row's whole line
    std::string newText;  // the cell's text, or an added row's whole line
};

// The differences between the data rows of a shown table (rows 1 to
// RowCount - 1, what a save writes) and the lines of an earlier version.
//
// Rows are paired by their first column where its text is unique in both
// versions, or else by their whole text where that is unique among the rest
// in both, so that a row moved, inserted or deleted leaves the others paired.
// The rest are paired in order within the stretches between paired rows, so
// that an inserted row is one added row, not every later row changed. Paired
// rows differ cell by cell.
class TableComparison {
public:
    TableComparison() = default;
    TableComparison(const CellTable& shown, const FileText& original);

    // In the order of the shown rows, a deleted row before the row it stood
    // above, the cells of a row from left to right.
    const std::vector<TableDifference>& differences() const { return differences_; }
    bool cellChanged(int col, int row) const { return changedCells_.count(key(col, row)) != 0; }
    bool rowAdded(int row) const { return addedRows_.count(row) != 0; }
    int deletedRowCount() const { return deletedRows_; }

    // The first difference after (before) the shown cell, going round at the
    // end; -1 without differences.
    int nextAfter(int col, int row) const;
    int previousBefore(int col, int row) const;

    // Follows edits of the cells of the shown `rows` (table rows) without
    // pairing every row again, as a full comparison of the largest table
    // takes most of a second. It can when the table keeps its counts and
    // each row was paired by a first cell that it still holds: no other
    // row's pairing can then have changed. False, changing nothing, when it
    // cannot; a new comparison is then needed.
    bool updateRows(const CellTable& shown, const FileText& original, const std::vector<int>& rows);

private:
    static std::uint64_t key(int col, int row)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32)
            | static_cast<std::uint32_t>(col);
    }

    // Lists the differences in order, given the original's line of each
    // shown data row (or -1) and the (position, line) of each deleted line.
    void listDifferences(const CellTable& shown, const FileText& original, const std::vector<int>& oldOfNew,
                         const std::vector<std::pair<int, int>>& deleted);
    // The changed cells of paired row `row` (line `line` of the original),
    // appended to `out` and marked.
    void compareCells(const CellTable& shown, const FileText& original, int row, int line,
                      std::vector<TableDifference>& out);

    std::vector<TableDifference> differences_;
    // The original's line of each shown data row (row - 1), or -1; whether
    // it was paired by its first cell; the counts compared.
    std::vector<int> oldOfNew_;
    std::vector<bool> pairedByKey_;
    int rowCount_ = 0;
    int colCount_ = 0;
    std::unordered_set<std::uint64_t> changedCells_;
    std::unordered_set<int> addedRows_;
    int deletedRows_ = 0;
};

}  // namespace vt
