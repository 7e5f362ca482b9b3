/*
 * Turns the texts into conditions once, then tests rows against them, stopping at the first
 * condition that fails. Empty texts leave no condition, so a filter made of them alone matches
 * every row.
 */
#include "table/row_filter.h"

#include "table/cell_table.h"

namespace vt {

RowFilter::RowFilter(const std::vector<std::string>& texts, int firstColumn)
{
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        const std::string& text = texts[static_cast<std::size_t>(i)];
        if (text.empty())
            continue;
        // "=abc" gives the query "abc" to be matched whole. A lone "=" leaves an empty query, and
        // emptyCell then makes matches() test the cell itself without asking the matcher.
        const bool whole = text.front() == '=';
        const std::string_view query = whole ? std::string_view(text).substr(1) : std::string_view(text);
        conditions_.push_back({firstColumn + i, CellMatcher(query, {false, whole}), whole && query.empty()});
    }
}

bool RowFilter::matches(const CellTable& table, int row) const
{
    for (const Condition& condition : conditions_) {
        const std::string_view cell = table.Cells(condition.col, row);
        if (condition.emptyCell ? !cell.empty() : !condition.matcher.matchesCell(cell))
            return false;
    }
    return true;
}

std::vector<int> RowFilter::matchingRows(const CellTable& table) const
{
    std::vector<int> rows;
    for (int row = table.FixedRows(); row < table.RowCount(); ++row)
        if (matches(table, row))
            rows.push_back(row);
    return rows;
}

}  // namespace vt
