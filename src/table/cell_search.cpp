#include "table/cell_search.h"

#include <algorithm>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/row_text.h"

namespace vt {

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
        return forward ? firstMatchInRow(text, matcher, fromCol, toCol)
                       : lastMatchInRow(text, matcher, fromCol, toCol);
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
        for (int col = firstMatchInRow(text, matcher, 0, lastCol); col >= 0;
             col = col < lastCol ? firstMatchInRow(text, matcher, col + 1, lastCol) : -1) {
            if (!onCell(CellPos{col, row}, text.cell(col)))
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
