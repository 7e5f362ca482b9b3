#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table/cell_kind.h"

namespace vt {

class CellTable;

// A cell that breaks the pattern of its column.
struct LintFinding {
    enum class Rule : std::uint8_t { NotInteger, NotDecimal, OuterSpace, Duplicate };
    int row = 0;  // table row, as the status bar counts it
    int col = 0;
    Rule rule = Rule::NotInteger;
    std::string reason;  // Russian, UTF-8: «в столбце 7 целые числа, здесь «12,5»»
};

// Cells that look like typos, worked out from the table itself. Each column
// tells what it holds by its other rows:
// - nearly all whole numbers (at least kLeastFilled filled cells, 90% or
//   more of them): a cell that is not one;
// - the same for numbers with a decimal point;
// - no space at the start or end of any cell: a cell with one;
// - the first column, where every value is unique but for a few: a value
//   another row has too.
// Only the data rows with the usual number of fields are judged, so that a
// table's heading line of another shape says nothing. A rule that would
// flag more than kMostPerColumn cells of a column speaks about the column,
// not about a typo, and flags none there. Nothing in the table is changed.
class TableLint {
public:
    static constexpr int kLeastFilled = 5;
    static constexpr int kMostPerColumn = 5;

    TableLint() = default;
    explicit TableLint(const CellTable& table) { judge(table); }

    // Judges every data row (1 to RowCount - 1) anew.
    void judge(const CellTable& table);
    // Judges again after the cells of table rows `rows` changed: only those
    // rows, and the columns where a cell changed what it looks like. A change
    // of the counts or of the usual number of fields judges the whole table.
    void rowsChanged(const CellTable& table, const std::vector<int>& rows);

    // By row, then column.
    const std::vector<LintFinding>& findings() const { return findings_; }
    // The finding at a cell, or -1.
    int findingAt(int col, int row) const;
    // The first finding after (before) the cell, going round at the end; -1
    // without findings.
    int nextAfter(int col, int row) const;
    int previousBefore(int col, int row) const;

    // The number of fields of the rows that are judged.
    int usualFields() const { return usual_; }

private:
    struct Tally {
        int filled = 0;
        int integers = 0;
        int decimals = 0;
        int spaced = 0;
        void add(CellKind kind, int by);
    };

    // The fields of a row as the file would hold them.
    int readRow(const CellTable& table, int row, std::vector<std::string_view>& fields);
    int usualWidth() const;
    CellKind& kindAt(int col, int row) { return kinds_[static_cast<std::size_t>(col) * rows_ + row - 1]; }
    // The first cells are kept as hashes of their text; rows that a hash
    // takes for the same value are compared by their text before they are
    // told.
    static std::uint64_t hashOf(std::string_view text);
    struct ByHash;
    int rowsOfFirst(std::uint64_t value) const;
    void addFirst(std::uint64_t value, int row);
    void removeFirst(std::uint64_t value, int row);
    // The findings of column `col` worked out again from its tally.
    void judgeColumn(const CellTable& table, int col);
    void judgeDuplicates(const CellTable& table);
    void gather();

    int rowCount_ = 0;
    int colCount_ = 0;
    int usual_ = 0;
    int columns_ = 0;  // columns judged: the usual fields within ColCount
    std::size_t rows_ = 0;  // data rows
    std::vector<int> fieldCounts_;  // per data row
    std::unordered_map<int, int> rowsOfWidth_;
    std::vector<CellKind> kinds_;  // column by column, a data row each
    std::vector<Tally> tallies_;
    std::vector<std::uint64_t> firstCells_;  // per data row: 0 when not judged or empty
    // The first cells' hashes with their rows, sorted: a value's rows lie
    // together, and one is added or taken out in a step.
    std::vector<std::pair<std::uint64_t, int>> firstSorted_;
    int duplicatedCells_ = 0;  // first cells whose value another row has too
    std::vector<std::vector<LintFinding>> byColumn_;
    std::vector<LintFinding> duplicates_;
    std::vector<LintFinding> findings_;
};

}  // namespace vt
