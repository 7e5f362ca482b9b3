#include "table/cell_search.h"

#include <algorithm>
#include <cstdint>

#include "table/cell_table.h"
#include "table/errors.h"

namespace vt {

namespace {

// One row's cells 0..ColCount()-1 as one line of text, each followed by ';',
// and the offset of each cell's end. A row is searched as one piece of text,
// and only a hit is placed in its cell. The ends come from the table, not
// from the ';' of the text: a cell typed in the editor may hold ';' itself.
struct RowText {
    std::string text;
    std::vector<std::uint32_t> ends;

    std::uint32_t begin(int col) const { return col == 0 ? 0 : ends[col - 1] + 1; }
    std::string_view field(int col) const
    {
        return std::string_view(text).substr(begin(col), ends[col] - begin(col));
    }
};

// The one place that reads cell text for a search.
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

// The first column in [fromCol, toCol] whose cell matches, or -1.
int firstMatch(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    if (matcher.options().wholeCell) {
        for (int col = fromCol; col <= toCol; ++col) {
            if (matcher.matchesCell(row.field(col)))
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
        // A hit that runs over the cell's end joins two cells: not a match.
        if (offset + matcher.size() <= row.ends[col])
            return col;
        from = hit + 1;
    }
}

int lastMatch(const RowText& row, const CellMatcher& matcher, int fromCol, int toCol)
{
    int last = -1;
    for (int col = fromCol; col <= toCol; ++col) {
        col = firstMatch(row, matcher, col, toCol);
        if (col < 0)
            break;
        last = col;
    }
    return last;
}

}  // namespace

FindResult findCell(const CellTable& table, const CellMatcher& matcher, CellPos from,
                    FindDirection direction)
{
    if (matcher.empty())
        return {};
    const int firstRow = table.FixedRows();
    const int lastRow = table.RowCount() - 1;
    const int lastCol = table.ColCount() - 1;
    const int startRow = std::clamp(from.row, firstRow, lastRow);
    const int startCol = std::clamp(from.col, 0, lastCol);
    const bool forward = direction == FindDirection::Next;

    RowText text;
    // The matching column of `row` in [fromCol, toCol] nearest to where the
    // search comes from, or -1.
    auto search = [&](int row, int fromCol, int toCol) {
        if (fromCol > toCol)
            return -1;
        readRowText(table, row, text);
        return forward ? firstMatch(text, matcher, fromCol, toCol)
                       : lastMatch(text, matcher, fromCol, toCol);
    };
    auto found = [](int col, int row, bool wrapped) { return FindResult{CellPos{col, row}, wrapped}; };

    // The rest of the start row, the rows after it to the end, then round:
    // the rows from the other end back to the start row, and the start row's
    // other part with the start cell itself last.
    const int step = forward ? 1 : -1;
    const int endRow = forward ? lastRow : firstRow;
    const int wrapRow = forward ? firstRow : lastRow;
    if (int col = forward ? search(startRow, startCol + 1, lastCol) : search(startRow, 0, startCol - 1);
        col >= 0)
        return found(col, startRow, false);
    for (int row = startRow; row != endRow;) {
        row += step;
        if (int col = search(row, 0, lastCol); col >= 0)
            return found(col, row, false);
    }
    for (int row = wrapRow; row != startRow; row += step) {
        if (int col = search(row, 0, lastCol); col >= 0)
            return found(col, row, true);
    }
    if (int col = forward ? search(startRow, 0, startCol) : search(startRow, startCol, lastCol); col >= 0)
        return found(col, startRow, true);
    return {};
}

void forEachMatchingCell(const CellTable& table, const CellMatcher& matcher,
                         const std::function<bool(CellPos, std::string_view)>& onCell)
{
    if (matcher.empty())
        return;
    const int lastCol = table.ColCount() - 1;
    RowText text;
    for (int row = table.FixedRows(); row < table.RowCount(); ++row) {
        readRowText(table, row, text);
        for (int col = firstMatch(text, matcher, 0, lastCol); col >= 0;
             col = col < lastCol ? firstMatch(text, matcher, col + 1, lastCol) : -1) {
            if (!onCell(CellPos{col, row}, text.field(col)))
                return;
        }
    }
}

void checkReplacement(std::string_view replacement)
{
    if (replacement.find(';') != std::string_view::npos)
        throw Error("В тексте замены есть «;». В файле таблицы этот знак разделяет ячейки, "
                    "и замена разбила бы ячейку на несколько. Уберите «;» из текста замены.");
    if (replacement.find_first_of("\r\n") != std::string_view::npos)
        throw Error("В тексте замены есть перевод строки. В файле таблицы он начинает новую "
                    "строку, и замена разбила бы строку таблицы. Уберите его из текста замены.");
}

std::optional<std::string> replaceInCell(std::string_view cell, const CellMatcher& matcher,
                                         std::string_view replacement)
{
    checkReplacement(replacement);
    if (!matcher.matchesCell(cell))
        return std::nullopt;
    if (matcher.options().wholeCell)
        return std::string(replacement);
    std::string result;
    const char* from = cell.data();
    const char* const end = from + cell.size();
    for (const char* hit = matcher.find(from, end); hit != end; hit = matcher.find(from, end)) {
        result.append(from, hit);
        result.append(replacement);
        from = hit + matcher.size();
    }
    result.append(from, end);
    return result;
}

std::vector<CellChange> planReplaceAll(const CellTable& table, const CellMatcher& matcher,
                                       std::string_view replacement)
{
    checkReplacement(replacement);
    std::vector<CellChange> changes;
    forEachMatchingCell(table, matcher, [&](CellPos pos, std::string_view text) {
        std::optional<std::string> replaced = replaceInCell(text, matcher, replacement);
        if (replaced && *replaced != text)
            changes.push_back({pos.col, pos.row, std::string(text), std::move(*replaced)});
        return true;
    });
    return changes;
}

}  // namespace vt
