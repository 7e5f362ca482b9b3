#pragma once

#include <string>
#include <vector>

#include "table/cell_matcher.h"

namespace vt {

class CellTable;

// Which rows of a table hold given texts in given columns: a row matches
// when every column's text occurs in its cell, letters in either case as
// find takes them; a text "=abc" asks for a cell that is exactly "abc" (and
// "=" for an empty one). An empty text asks nothing of its column.
class RowFilter {
public:
    // Windows-1251 texts by column, the first one for column `firstColumn`.
    explicit RowFilter(const std::vector<std::string>& texts, int firstColumn = 0);

    // Asks nothing of any column.
    bool empty() const { return conditions_.empty(); }
    bool matches(const CellTable& table, int row) const;
    // The data rows (FixedRows to RowCount - 1) that match, in order.
    std::vector<int> matchingRows(const CellTable& table) const;

private:
    struct Condition {
        int col;
        CellMatcher matcher;
        bool emptyCell;  // "=": the cell must be empty
    };
    std::vector<Condition> conditions_;
};

}  // namespace vt
