#include "table/row_text.h"

#include "table/cell_matcher.h"
#include "table/cell_table.h"

namespace vt {

void readRowText(const CellTable& table, int row, RowText& out)
{
    out.text.clear();
    out.ends.clear();
    for (int col = 0; col < table.ColCount(); ++col) {
        out.text.append(table.Cells(col, row));
        out.ends.push_back(static_cast<std::uint32_t>(out.text.size()));
        out.text.push_back(';');
    }
}

int firstMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    if (matcher.options().wholeCell) {
        for (int col = fromCol; col <= toCol; ++col) {
            if (matcher.matchesCell(row.cell(col)))
                return col;
        }
        return -1;
    }
    const char* base = row.text.data();
    const char* end = base + row.ends[toCol];
    const char* from = base + row.begin(fromCol);
    int col = fromCol;
    for (;;) {
        const char* hit = matcher.find(from, end);
        if (hit == end)
            return -1;
        const auto offset = static_cast<std::uint32_t>(hit - base);
        while (row.ends[col] < offset)
            ++col;
        if (offset + matcher.size() <= row.ends[col])
            return col;
        from = hit + 1;
    }
}

int lastMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    int last = -1;
    for (int col = fromCol; col <= toCol; ++col) {
        col = firstMatchInRow(row, matcher, col, toCol);
        if (col < 0)
            break;
        last = col;
    }
    return last;
}

}  // namespace vt
