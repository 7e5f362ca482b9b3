/*
 * Searches a table's data cells a row at a time and works out replaced texts, leaving every write
 * to the caller. A single find starts beside the current cell, reads to one end of the table and
 * goes round once to finish on that cell. Replacing all visits the matching cells in order, passes
 * each text to a replacer built beforehand and hands the changed cells to a callback, grouped by
 * row.
 */
#include "table/cell_search.h"

#include <algorithm>
#include <cstdint>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/row_text.h"

namespace vt {

FindResult findCell(const CellTable& table, const CellMatcher& matcher, CellPos from,
                    FindDirection direction, const SearchGoOn& goOn)
{
    if (matcher.empty())
        return {};
    // Data cells are numbered in search order, 0 to count-1; a start above the
    // data rows lies before cell 0, one below them after the last cell.
    const int firstRow = table.FixedRows();
    const std::int64_t cols = table.ColCount();
    const std::int64_t count = (table.RowCount() - firstRow) * cols;
    // With 3 columns, 1 header row and 4 rows there are 9 cells. Column 1 of row 2 gives (2 - 1) *
    // 3 + 1 = 4: going forward reads cells 5..8 and then 0..4, going back reads 3..0 and then
    // 8..4.
    std::int64_t start = (from.row - firstRow) * cols + std::clamp<std::int64_t>(from.col, 0, cols - 1);
    if (from.row < firstRow)
        start = -1;
    else if (from.row >= table.RowCount())
        start = count;
    const bool forward = direction == FindDirection::Next;

    RowText text;
    bool stopped = false;
    // The matching cell among cells first..last nearest to where the search
    // comes from: the lowest going forward, the highest going back.
    auto search = [&](std::int64_t first, std::int64_t last) -> std::optional<CellPos> {
        // A start of -1 or count leaves one of the two searches an empty range. After a stop, the
        // second search ends here as well.
        if (first > last || stopped)
            return std::nullopt;
        const auto firstIndex = static_cast<int>(first / cols);
        const auto lastIndex = static_cast<int>(last / cols);
        for (int k = 0; k <= lastIndex - firstIndex; ++k) {
            const int i = forward ? firstIndex + k : lastIndex - k;
            const int fromCol = i == firstIndex ? static_cast<int>(first % cols) : 0;
            const int toCol = i == lastIndex ? static_cast<int>(last % cols) : static_cast<int>(cols) - 1;
            if (goOn && !goOn()) {
                stopped = true;
                return std::nullopt;
            }
            readRowText(table, firstRow + i, text);
            const int col = forward ? firstMatchInRow(text, matcher, fromCol, toCol)
                                    : lastMatchInRow(text, matcher, fromCol, toCol);
            if (col >= 0)
                return CellPos{col, firstRow + i};
        }
        return std::nullopt;
    };

    // On to the end, then round from the other end up to the start cell,
    // which comes last.
    if (forward) {
        if (auto cell = search(start + 1, count - 1))
            return {cell, false};
        // A start below the table equals count, so it is brought back to the last cell. wrapped
        // stays false when nothing matches.
        const auto cell = search(0, std::min(start, count - 1));
        return {cell, cell.has_value(), stopped};
    }
    if (auto cell = search(0, start - 1))
        return {cell, false};
    const auto cell = search(std::max<std::int64_t>(start, 0), count - 1);
    return {cell, cell.has_value(), stopped};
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
        // The search resumes at col + 1 only while that is still a column; otherwise -1 ends the
        // row.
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

// The text is checked before its groups are read, so ';' is reported ahead of a bad "$". groups_
// is filled exactly when the matcher has an expression, which operator() relies on.
CellReplacer::CellReplacer(const CellMatcher& matcher, std::string_view replacement)
    : matcher_(matcher), replacement_(replacement)
{
    checkReplacement(replacement);
    if (const CellRegex* regex = matcher.regex())
        groups_.emplace(replacement, *regex);
}

std::optional<std::string> CellReplacer::operator()(std::string_view cell) const
{
    if (const CellRegex* regex = matcher_.regex())
        return regex->replace(cell, *groups_);
    if (!matcher_.matchesCell(cell))
        return std::nullopt;
    if (matcher_.options().wholeCell)
        return replacement_;
    std::string result;
    const char* from = cell.data();
    const char* const end = from + cell.size();
    // Each search resumes after the bytes just replaced, so inserted text is not searched again.
    // Replacing aa by b in aaaaa hits at 0 and 2, then the remaining a is copied, giving bba.
    for (const char* hit = matcher_.find(from, end); hit != end; hit = matcher_.find(from, end)) {
        result.append(from, hit);
        result.append(replacement_);
        from = hit + matcher_.size();
    }
    result.append(from, end);
    return result;
}

std::optional<std::string> replaceInCell(std::string_view cell, const CellMatcher& matcher,
                                         std::string_view replacement)
{
    return CellReplacer(matcher, replacement)(cell);
}

void replaceAllByRow(const CellTable& table, const CellMatcher& matcher, std::string_view replacement,
                     const RowWrite& write)
{
    const CellReplacer replace(matcher, replacement);
    // Holds offsets, not views, because texts may move as it grows. New texts ab and cde of one
    // row lie in abcde at begin 0 and 2; flush makes the views once the row is complete.
    struct Replaced {
        int col;
        std::size_t begin;
        std::size_t size;
    };
    int row = -1;
    std::string texts;
    std::vector<Replaced> cells;
    std::vector<PackedCells::Update> updates;
    const auto flush = [&] {
        if (cells.empty())
            return;
        updates.clear();
        for (const Replaced& cell : cells)
            updates.push_back({cell.col, std::string_view(texts).substr(cell.begin, cell.size)});
        write(row, updates);
        cells.clear();
        texts.clear();
    };
    forEachMatchingCell(table, matcher, [&](CellPos pos, std::string_view text) {
        std::optional<std::string> replaced = replace(text);
        if (!replaced || *replaced == text)
            return true;
        if (pos.row != row)
            flush();  // the row before: the search has its text already
        // Set after the flush, which still needs the old row number. The initial -1 is never
        // written, as cells is empty then.
        row = pos.row;
        cells.push_back({pos.col, texts.size(), replaced->size()});
        texts.append(*replaced);
        return true;
    });
    // The last changed row has no later one to trigger its write.
    flush();
}

}  // namespace vt
