#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class CellMatcher;
class CellTable;

// One row of a table as one line of text: its cells 0..ColCount()-1, each
// followed by ';', and the offset where each cell ends. A search looks through
// a row's text in one go and places only what it finds in a cell.
struct RowText {
    std::string text;
    std::vector<std::uint32_t> ends;

    int cellCount() const { return static_cast<int>(ends.size()); }
    std::uint32_t begin(int col) const { return col == 0 ? 0 : ends[col - 1] + 1; }
    std::string_view cell(int col) const
    {
        return std::string_view(text).substr(begin(col), ends[col] - begin(col));
    }
};

// The one place where searches read a table's cells. The ends are those of
// the cells, not found from the ';' in the text: a cell typed in the editor
// may hold a ';' of its own.
void readRowText(const CellTable& table, int row, RowText& out);

// The first (or last) column in [fromCol, toCol] whose cell matches, or -1.
// A hit that runs over a cell's end is no match.
int firstMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol);
int lastMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol);

}  // namespace vt
