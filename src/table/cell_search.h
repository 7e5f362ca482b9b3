#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/packed_cells.h"
#include "table/cell_matcher.h"

namespace vt {

class CellTable;

// Find and replace in one table, over its data cells: rows FixedRows() to
// RowCount()-1, columns 0 to ColCount()-1, in rows from top to bottom and
// from left to right within a row. Nothing here changes the table.

struct CellPos {
    int col = 0;
    int row = 0;
    bool operator==(const CellPos&) const = default;
};

enum class FindDirection { Next, Previous };

struct FindResult {
    std::optional<CellPos> cell;  // none: no data cell matches
    // The search passed the end of the table (the start, going back) and went
    // on from the other end; also when the only match is the cell it began on.
    bool wrapped = false;
    bool stopped = false;  // goOn said to stop: no cell was found
};

// Asked before each row a search reads; false stops the search there (to
// show progress and offer a stop). None: the search runs to its end.
using SearchGoOn = std::function<bool()>;

// The next (or previous) matching cell after `from`, the current cell, which
// itself comes last. A start above the data rows lies before the first data
// cell, one below them after the last; a column beyond the table counts as the
// last column.
FindResult findCell(const CellTable& table, const CellMatcher& matcher, CellPos from,
                    FindDirection direction, const SearchGoOn& goOn = {});

// Tells `onCell` every matching data cell in order, with its text, until it
// returns false. The text is valid during the call only.
void forEachMatchingCell(const CellTable& table, const CellMatcher& matcher,
                         const std::function<bool(CellPos, std::string_view)>& onCell);

// Throws vt::Error when the replacement holds ';', CR or LF: in the table's
// file these would split the cell into fields or its row into lines.
void checkReplacement(std::string_view replacement);

// A replacement ready to be made in many cells: checked once and, for a
// regular expression, with its $1 to $9 read once (see RegexReplacement).
class CellReplacer {
public:
    // Throws as checkReplacement, and RegexError for a "$" that the
    // expression cannot fill. Keeps a reference to `matcher`.
    CellReplacer(const CellMatcher& matcher, std::string_view replacement);

    // The cell's text after replacing every match of the query, from left to
    // right (with whole cell: the whole text); none when the cell does not
    // match.
    std::optional<std::string> operator()(std::string_view cell) const;

private:
    const CellMatcher& matcher_;
    std::string replacement_;
    std::optional<RegexReplacement> groups_;
};

// One cell replaced, as CellReplacer does. Throws as its constructor.
std::optional<std::string> replaceInCell(std::string_view cell, const CellMatcher& matcher,
                                         std::string_view replacement);

// Replaces all, row by row as it goes: `write(row, cells)` is told the
// cells that replacing would change in each row in turn, by rising column,
// with their new texts (valid during the call); cells whose text would stay
// the same are left out. It may change the table's cells as it is told them.
// Throws as CellReplacer, before any call of `write`.
using RowWrite = std::function<void(int row, const std::vector<PackedCells::Update>& cells)>;
void replaceAllByRow(const CellTable& table, const CellMatcher& matcher, std::string_view replacement,
                     const RowWrite& write);

}  // namespace vt
