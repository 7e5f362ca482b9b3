/*
 * Joins a row's cells into one string with the offset of each cell's end, then searches that
 * string instead of one cell after another. readRowText fills a RowText from the row's loaded line
 * when the table hands one out and from the cells otherwise. The match functions turn a hit's
 * offset back into a column by walking the ends. The columns asked for must lie within the cells
 * read, since the ends are indexed unchecked.
 */
#include "table/row_text.h"

#include <cstring>
#include <optional>

#include "table/cell_matcher.h"
#include "table/cell_table.h"

namespace vt {

namespace {

// A line as loaded holds no ';' inside a cell, so its cells end at its ';';
// text after the last one is one more cell.
void readLine(std::string_view line, int colCount, RowText& out)
{
    out.text.assign(line);
    const char* const begin = out.text.data();
    std::size_t from = 0;
    // With three columns, "a;b;" gives the ends 1 and 3 and stops at the end of the text; the
    // padding below adds an empty cell ending at 4, so the text becomes "a;b;;".
    while (out.cellCount() < colCount && from < out.text.size()) {
        const auto* semicolon =
            static_cast<const char*>(std::memchr(begin + from, ';', out.text.size() - from));
        if (semicolon == nullptr) {
            out.ends.push_back(static_cast<std::uint32_t>(out.text.size()));
            // Growing the text may move it and leave `begin` dangling, so the loop must end here.
            out.text.push_back(';');
            break;
        }
        const auto at = static_cast<std::size_t>(semicolon - begin);
        out.ends.push_back(static_cast<std::uint32_t>(at));
        from = at + 1;
    }
    // Cells past the shown columns are left out, cells the line does not
    // reach are empty.
    if (!out.ends.empty())
        out.text.resize(out.ends.back() + 1);
    else
        out.text.clear();
    while (out.cellCount() < colCount) {
        out.ends.push_back(static_cast<std::uint32_t>(out.text.size()));
        out.text.push_back(';');
    }
}

// A regular expression is matched cell by cell; where it names a byte that
// every match holds, only the cells holding that byte are tried.
int firstRegexMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    if (matcher.size() == 0) {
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
        // The hit may be a ';' that closes a cell; that only gets the cell tried, as matchesCell
        // decides.
        const char* hit = matcher.find(from, end);
        if (hit == end)
            return -1;
        const auto offset = static_cast<std::uint32_t>(hit - base);
        while (row.ends[col] < offset)
            ++col;
        if (matcher.matchesCell(row.cell(col)))
            return col;
        if (col == toCol)
            return -1;
        // The cell was tried as a whole, so another hit inside it could not change the answer.
        from = base + row.begin(++col);
    }
}

}  // namespace

void readRowText(const CellTable& table, int row, RowText& out)
{
    out.text.clear();
    out.ends.clear();
    if (const std::optional<std::string_view> line = table.untouchedLine(row)) {
        readLine(*line, table.ColCount(), out);
        return;
    }
    for (int col = 0; col < table.ColCount(); ++col) {
        out.text.append(table.Cells(col, row));
        out.ends.push_back(static_cast<std::uint32_t>(out.text.size()));
        out.text.push_back(';');
    }
}

int firstMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    if (matcher.regex() != nullptr)
        return firstRegexMatchInRow(row, matcher, fromCol, toCol);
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
        // Go on one byte further, not past the hit, as a real match may overlap a rejected one.
        // With cells "a" and ";;" the text is "a;;;;": a search for ";;" hits at 1, over the first
        // cell's end, then at 2, inside the second.
        from = hit + 1;
    }
}

int lastMatchInRow(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    int last = -1;
    for (int col = fromCol; col <= toCol; ++col) {
        // Each call jumps to the next matching column. With matches in 1 and 4 of 0 to 5, the
        // calls start at 0, 2 and 5, and the last one finds nothing.
        col = firstMatchInRow(row, matcher, col, toCol);
        if (col < 0)
            break;
        last = col;
    }
    return last;
}

}  // namespace vt
