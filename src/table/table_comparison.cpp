/*
 * Compares a shown table with an earlier text of it in two stages: pairing rows with lines, then
 * listing what differs. Three passes fill one Pairing, by first cell, by whole text and by order,
 * each working on what the passes before it left. What stays unpaired becomes added or deleted
 * rows, and paired rows are compared cell by cell. The list is built in the order given by
 * placeOf, and both the stepping functions and updateRows search it by halving, so any change to
 * it must keep that order.
 */
#include "table/table_comparison.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "table/cell_table.h"
#include "table/file_text.h"

namespace vt {

namespace {

// Differs from any index and from the -1 that marks an unpaired row.
constexpr int kRepeated = -2;

// Each text's only index, or kRepeated when it occurs more than once; empty
// texts are left out.
template <typename TextOf>
std::unordered_map<std::string_view, int> uniqueIndex(int count, TextOf textOf)
{
    // The keys are views, so the texts that textOf hands out must outlive the map.
    std::unordered_map<std::string_view, int> index;
    index.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string_view text = textOf(i);
        if (text.empty())
            continue;
        auto [it, inserted] = index.try_emplace(text, i);
        // The texts "a", "b", "a" leave "a" at kRepeated and "b" at 1.
        if (!inserted)
            it->second = kRepeated;
    }
    return index;
}

// Positions (into `values`) of a longest strictly increasing subsequence.
std::vector<int> longestIncreasing(const std::vector<int>& values)
{
    std::vector<int> tails;  // positions of the smallest tail of each length
    std::vector<int> before(values.size(), -1);
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        // lower_bound puts an equal value in place of the old tail rather than after it, which
        // keeps the sequence strictly increasing. For 3, 1, 2 the tails go from {0} to {1} to {1,
        // 2}, and the result is positions 1 and 2.
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&](int pos, int value) { return values[pos] < value; });
        if (at != tails.begin())
            before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<int> chain;
    // `before` links each position to the one preceding it in its chain, so the walk starts at the
    // longest chain's tail and yields it backwards.
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[i])
        chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Where a difference stands in the order of differences(): its row, a
// deleted row before the cells of the row it stood above, then its column.
std::tuple<int, int, int> placeOf(const TableDifference& difference)
{
    // A row deleted above row 5 stands at (5, 0, 0), before a changed cell in column 2 of row 5 at
    // (5, 1, 2).
    return {difference.row, difference.kind == TableDifference::Kind::DeletedRow ? 0 : 1, difference.col};
}

// Which original line each shown data row (row - 1) is paired with, and the
// other way round; -1 where unpaired.
struct Pairing {
    Pairing(int newCount, int oldCount)
        : oldOfNew(static_cast<std::size_t>(newCount), -1), newOfOld(static_cast<std::size_t>(oldCount), -1)
    {
    }

    int newCount() const { return static_cast<int>(oldOfNew.size()); }
    int oldCount() const { return static_cast<int>(newOfOld.size()); }
    void pair(int line, int k)
    {
        // Both directions are set together and nothing is checked: the caller must make sure that
        // neither side is paired yet.
        oldOfNew[k] = line;
        newOfOld[line] = k;
    }

    std::vector<int> oldOfNew;
    std::vector<int> newOfOld;
};

// Rows whose first cell is unique in both versions pair by it; they are
// marked in `pairedByKey`.
void pairByKey(const CellTable& shown, const FileText& original, Pairing& pairing,
               std::vector<bool>& pairedByKey)
{
    const int newCount = pairing.newCount();
    // Table row 0 is the header, so data row k is table row k + 1.
    const auto newKey = [&](int k) { return shown.Cells(0, k + 1); };
    const auto oldKey = [&](int i) { return original.field(i, 0); };
    const auto oldKeys = uniqueIndex(pairing.oldCount(), oldKey);
    const auto newKeys = uniqueIndex(newCount, newKey);
    pairedByKey.assign(static_cast<std::size_t>(newCount), false);
    for (int k = 0; k < newCount; ++k) {
        const std::string_view text = newKey(k);
        // at() cannot throw here, as every text that is not empty was indexed. A repeated text
        // holds kRepeated, which differs from k as well.
        if (text.empty() || newKeys.at(text) != k)
            continue;
        const auto old = oldKeys.find(text);
        if (old == oldKeys.end() || old->second == kRepeated)
            continue;
        pairing.pair(old->second, k);
        pairedByKey[static_cast<std::size_t>(k)] = true;
    }
}

// Rows of a whole text that is unique among the rest in both versions pair
// by it.
void pairByWholeText(const CellTable& shown, const FileText& original, Pairing& pairing)
{
    std::vector<int> oldLeft;
    std::vector<int> newLeft;
    for (int i = 0; i < pairing.oldCount(); ++i)
        if (pairing.newOfOld[i] < 0)
            oldLeft.push_back(i);
    for (int k = 0; k < pairing.newCount(); ++k)
        if (pairing.oldOfNew[k] < 0)
            newLeft.push_back(k);
    if (oldLeft.empty() || newLeft.empty())
        return;
    // All texts are in place before they are indexed, because the index holds views of these
    // strings.
    std::vector<std::string> newTexts(newLeft.size());
    for (std::size_t j = 0; j < newLeft.size(); ++j)
        shown.appendRowText(newLeft[j] + 1, newTexts[j]);
    // Both indexes hold positions in oldLeft and newLeft, which are turned back into lines and
    // rows when a pair is made.
    const auto oldTexts = uniqueIndex(static_cast<int>(oldLeft.size()),
                                      [&](int j) { return original.line(oldLeft[j]); });
    const auto newTextIndex = uniqueIndex(static_cast<int>(newLeft.size()),
                                          [&](int j) { return std::string_view(newTexts[j]); });
    for (int j = 0; j < static_cast<int>(newLeft.size()); ++j) {
        const std::string_view text = newTexts[j];
        if (text.empty() || newTextIndex.at(text) != j)
            continue;
        const auto old = oldTexts.find(text);
        if (old != oldTexts.end() && old->second != kRepeated)
            pairing.pair(oldLeft[old->second], newLeft[j]);
    }
}

// The rest pair in order within the stretches between paired rows that keep
// their order, so that a changed row between unchanged ones pairs with its
// earlier self and a row inserted there is one added row.
void pairInOrder(Pairing& pairing)
{
    std::vector<int> pairedNew;
    std::vector<int> pairedOld;
    for (int k = 0; k < pairing.newCount(); ++k)
        if (pairing.oldOfNew[k] >= 0) {
            // Collected by rising row, so an increasing run in pairedOld is a set of pairs that
            // kept their order.
            pairedNew.push_back(k);
            pairedOld.push_back(pairing.oldOfNew[k]);
        }
    int i = 0;
    int k = 0;
    const auto pairStretch = [&](int endLine, int endRow) {
        while (true) {
            // Rows that moved are paired without being anchors; they may lie inside a stretch and
            // are stepped over.
            while (i < endLine && pairing.newOfOld[i] >= 0)
                ++i;
            while (k < endRow && pairing.oldOfNew[k] >= 0)
                ++k;
            if (i >= endLine || k >= endRow)
                break;
            pairing.pair(i++, k++);
        }
    };
    for (const int anchor : longestIncreasing(pairedOld)) {
        pairStretch(pairedOld[anchor], pairedNew[anchor]);
        // What the stretch left over on one side is skipped for good and stays unpaired.
        i = pairedOld[anchor] + 1;
        k = pairedNew[anchor] + 1;
    }
    pairStretch(pairing.oldCount(), pairing.newCount());
}

// The unpaired lines as (position, line), in order: a deleted row stands
// above the row that the next paired line went to.
std::vector<std::pair<int, int>> deletedLines(const Pairing& pairing)
{
    std::vector<std::pair<int, int>> deleted;
    int nextPaired = pairing.newCount();
    for (int i = pairing.oldCount() - 1; i >= 0; --i) {
        if (pairing.newOfOld[i] >= 0)
            nextPaired = pairing.newOfOld[i];
        else
            deleted.emplace_back(nextPaired, i);
    }
    // Moved rows can make the positions jump about, while listDifferences takes them in rising
    // order.
    std::stable_sort(deleted.begin(), deleted.end(), [](const auto& x, const auto& y) { return x < y; });
    return deleted;
}

}  // namespace

TableComparison::TableComparison(const CellTable& shown, const FileText& original)
{
    // A table without rows would give -1 here, hence the max.
    Pairing pairing(std::max(0, shown.RowCount() - 1), original.lineCount());
    // The order matters: pairByKey takes for granted that nothing is paired yet, and the later
    // passes skip what is already paired.
    pairByKey(shown, original, pairing, pairedByKey_);
    pairByWholeText(shown, original, pairing);
    pairInOrder(pairing);
    listDifferences(shown, original, pairing.oldOfNew, deletedLines(pairing));
    // Moved only now, since the listing above still reads it.
    oldOfNew_ = std::move(pairing.oldOfNew);
    rowCount_ = shown.RowCount();
    colCount_ = shown.ColCount();
}

void TableComparison::listDifferences(const CellTable& shown, const FileText& original,
                                      const std::vector<int>& oldOfNew,
                                      const std::vector<std::pair<int, int>>& deleted)
{
    deletedRows_ = static_cast<int>(deleted.size());
    auto nextDeleted = deleted.begin();
    // Position k is table row k + 1, so lines deleted at the end, at position newCount, get the
    // row RowCount.
    const auto emitDeletedUpTo = [&](int position) {
        for (; nextDeleted != deleted.end() && nextDeleted->first <= position; ++nextDeleted) {
            TableDifference difference;
            difference.kind = TableDifference::Kind::DeletedRow;
            difference.row = nextDeleted->first + 1;
            difference.oldLine = nextDeleted->second;
            difference.oldText = original.line(nextDeleted->second);
            differences_.push_back(std::move(difference));
        }
    };
    const int newCount = static_cast<int>(oldOfNew.size());
    for (int k = 0; k < newCount; ++k) {
        // Deleted rows go in ahead of the differences of the row they stood above, as placeOf
        // orders them.
        emitDeletedUpTo(k);
        const int row = k + 1;
        const int line = oldOfNew[k];
        if (line < 0) {
            TableDifference difference;
            difference.kind = TableDifference::Kind::AddedRow;
            difference.row = row;
            shown.appendRowText(row, difference.newText);
            differences_.push_back(std::move(difference));
            addedRows_.insert(row);
            continue;
        }
        compareCells(shown, original, row, line, differences_);
    }
    emitDeletedUpTo(newCount);
}

void TableComparison::compareCells(const CellTable& shown, const FileText& original, int row, int line,
                                   std::vector<TableDifference>& out)
{
    const std::string_view oldLine = original.line(line);
    // The loaded line still stands for the row and equals the old one, so no cell can differ.
    if (const auto untouched = shown.untouchedLine(row); untouched && *untouched == oldLine)
        return;
    const int colCount = shown.ColCount();
    // The wider of the two counts, so that text in a column that only one side has is a difference
    // too; a field missing on either side counts as empty.
    const int cols = std::max(colCount, original.width());
    FieldReader oldFields(oldLine);
    for (int col = 0; col < cols; ++col) {
        const std::string_view before = oldFields.done() ? std::string_view() : oldFields.next();
        const std::string_view now = col < colCount ? shown.Cells(col, row) : std::string_view();
        if (before == now)
            continue;
        TableDifference difference;
        difference.row = row;
        difference.col = col;
        difference.oldLine = line;
        difference.oldText = before;
        difference.newText = now;
        out.push_back(std::move(difference));
        // The mark goes straight into the member even when `out` is a separate list, so a row
        // compared again must have its old marks erased first.
        changedCells_.insert(key(col, row));
    }
}

bool TableComparison::updateRows(const CellTable& shown, const FileText& original, const std::vector<int>& rows)
{
    if (shown.RowCount() != rowCount_ || shown.ColCount() != colCount_)
        return false;
    // All rows are checked before anything is touched, so that returning false leaves the
    // comparison as it was.
    for (const int row : rows) {
        const auto k = static_cast<std::size_t>(row - 1);
        // The range tests must come first: for row 0, k wraps round to a huge index.
        if (row < 1 || row >= rowCount_ || !pairedByKey_[k]
            || shown.Cells(0, row) != original.field(oldOfNew_[k], 0))
            return false;
    }
    // The same column range as in compareCells, so that no old mark stays behind.
    const int cols = std::max(colCount_, original.width());
    for (const int row : rows) {
        for (int col = 0; col < cols; ++col)
            changedCells_.erase(key(col, row));
        // The row's cells stand after the deleted rows above it.
        const auto first = std::lower_bound(differences_.begin(), differences_.end(), std::make_tuple(row, 1, 0),
                                            [](const TableDifference& d, const auto& p) { return placeOf(d) < p; });
        const auto end = std::find_if(first, differences_.end(), [row](const TableDifference& d) { return d.row != row; });
        std::vector<TableDifference> cells;
        compareCells(shown, original, row, oldOfNew_[static_cast<std::size_t>(row - 1)], cells);
        // The new cells go in where the old ones stood, by rising column, so the list stays
        // sorted. A row given twice is merely compared again with the same result.
        const auto at = differences_.erase(first, end);
        differences_.insert(at, std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    }
    return true;
}

int TableComparison::nextAfter(int col, int row) const
{
    if (differences_.empty())
        return -1;
    const auto place = std::make_tuple(row, 1, col);
    // upper_bound passes over a difference at the cell itself. A row deleted above this row lies
    // before all of its cells, so it is not found from here.
    const auto at = std::upper_bound(differences_.begin(), differences_.end(), place,
                                     [](const auto& p, const TableDifference& d) { return p < placeOf(d); });
    return at == differences_.end() ? 0 : static_cast<int>(at - differences_.begin());
}

int TableComparison::previousBefore(int col, int row) const
{
    if (differences_.empty())
        return -1;
    const auto place = std::make_tuple(row, 1, col);
    // lower_bound gives the first difference not before the cell, so the one ahead of it is the
    // answer. With differences in rows 3 and 8, going back from row 3's own cell wraps to index 1.
    const auto at = std::lower_bound(differences_.begin(), differences_.end(), place,
                                     [](const TableDifference& d, const auto& p) { return placeOf(d) < p; });
    return at == differences_.begin() ? static_cast<int>(differences_.size()) - 1
                                      : static_cast<int>(at - differences_.begin()) - 1;
}

}  // namespace vt
