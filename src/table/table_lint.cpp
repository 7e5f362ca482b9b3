/*
 * Finds cells of a table that break the pattern of their column, and first-column texts that occur
 * more than once, and words a reason for each. A full judgement first settles the commonest number
 * of fields per row, then sorts the cells of the rows with that width into kinds, tallies them by
 * column and keeps sorted hashes of the first cells. After an edit only the changed rows are read
 * again, and only the columns they touch are judged anew, unless the table's size or the usual
 * width changed. Both ways end by merging the findings into one list ordered by row and column,
 * which the lookups search by halves.
 */
#include "table/table_lint.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "table/cell_table.h"
#include "table/file_text.h"

namespace vt {

namespace {

// Orders by place first, then by rule, so that findings of one cell lie side by side and the
// lowest rule comes first; gather keeps that one.
bool before(const LintFinding& a, const LintFinding& b)
{
    return std::tie(a.row, a.col, a.rule) < std::tie(b.row, b.col, b.rule);
}

// The kinds that break a column's pattern under a rule, as a bit set.
constexpr unsigned bit(CellKind kind)
{
    return 1u << static_cast<unsigned>(kind);
}

std::string inColumn(int col)
{
    return "в столбце " + std::to_string(col) + " ";
}

// Needs a text that isn't empty, since the last character is cut out at size - 1. Each end is
// judged as a text of one character.
std::string spaceSide(std::string_view text)
{
    const bool front = cellKind(text.substr(0, 1)) == CellKind::Spaced;
    const bool back = cellKind(text.substr(text.size() - 1)) == CellKind::Spaced;
    return front && back ? " (пробелы в начале и в конце)" : front ? " (пробел в начале)" : " (пробел в конце)";
}

}  // namespace

// Compares an entry of firstSorted_ with a hash, either way round.
struct TableLint::ByHash {
    // The row is left out of the comparison, so all entries of one hash count as equal and
    // equal_range spans the whole run.
    bool operator()(const std::pair<std::uint64_t, int>& entry, std::uint64_t value) const { return entry.first < value; }
    bool operator()(std::uint64_t value, const std::pair<std::uint64_t, int>& entry) const { return value < entry.first; }
};

// Takes a cell into the tally with by = 1 and out again with by = -1. Empty and unjudged cells
// leave it as it is, while Other raises only `filled`, so the number of such cells is what the
// three other counts leave of it.
void TableLint::Tally::add(CellKind kind, int by)
{
    switch (kind) {
    case CellKind::Empty:
    case CellKind::Unjudged:
        return;
    case CellKind::Integer: integers += by; break;
    case CellKind::Decimal: decimals += by; break;
    case CellKind::Spaced: spaced += by; break;
    case CellKind::Other: break;
    }
    filled += by;
}

// Fills `fields` with views of the row's fields and returns how many there are. A row without an
// untouched line is counted by the separators of its saved text, one for each field.
int TableLint::readRow(const CellTable& table, int row, std::vector<std::string_view>& fields)
{
    fields.clear();
    // A row as loaded is read from its line at once; a row with edits cell
    // by cell, as many fields as a save would write for it.
    if (const auto line = table.untouchedLine(row)) {
        FieldReader reader(*line);
        while (!reader.done())
            fields.push_back(reader.next());
        return static_cast<int>(fields.size());
    }
    // This text serves only for counting; it ends with the call, so the views are taken from the
    // table's cells instead.
    std::string text;
    table.appendRowText(row, text);
    auto separators = static_cast<int>(std::count(text.begin(), text.end(), ';'));
    // For cells "x;y" and "b" saved as "x;y;b;" the count starts at 3, the first cell lowers it to
    // 2, and the loop ends with two fields.
    for (int col = 0; col < table.ColCount() && static_cast<int>(fields.size()) < separators; ++col) {
        const std::string_view cell = table.Cells(col, row);
        // A cell holding ';' is one field still.
        separators -= static_cast<int>(std::count(cell.begin(), cell.end(), ';'));
        fields.push_back(cell);
    }
    // Fields past the table's columns become empty views, so that `fields` has as many entries as
    // the number returned.
    fields.resize(static_cast<std::size_t>(std::max(0, separators)));
    return separators;
}

int TableLint::usualWidth() const
{
    // The most rows' number of fields; of two as common, the wider.
    int usual = 0;
    int most = 0;
    // Widths whose last row went away stay in the map with a count of 0 and are passed over, as
    // are rows without fields. With ten rows of 5 fields and ten of 7 the answer is 7; with no row
    // to count it is 0.
    for (const auto& [width, count] : rowsOfWidth_)
        if (width > 0 && count > 0 && (count > most || (count == most && width > usual))) {
            usual = width;
            most = count;
        }
    return usual;
}

// Rebuilds all state from the table in two passes, because the usual width must be known before a
// cell can be judged. Row 0 is left out, so the arrays kept by row hold table row r at index r -
// 1.
void TableLint::judge(const CellTable& table)
{
    rowCount_ = table.RowCount();
    colCount_ = table.ColCount();
    rows_ = static_cast<std::size_t>(std::max(0, rowCount_ - 1));
    fieldCounts_.assign(rows_, 0);
    rowsOfWidth_.clear();
    std::vector<std::string_view> fields;
    for (int row = 1; row < rowCount_; ++row) {
        int count = 0;
        // An untouched line is only counted here, not cut into fields. The count has to agree with
        // readRow, because rowsChanged compares the two.
        if (const auto line = table.untouchedLine(row))
            count = fieldCountOf(*line);
        else
            count = readRow(table, row, fields);
        fieldCounts_[static_cast<std::size_t>(row - 1)] = count;
        ++rowsOfWidth_[count];
    }
    usual_ = usualWidth();
    // No wider than a judged row's fields or the table's columns, so a column below this can be
    // used as an index into either.
    columns_ = std::min(usual_, colCount_);

    kinds_.assign(static_cast<std::size_t>(columns_) * rows_, CellKind::Unjudged);
    tallies_.assign(static_cast<std::size_t>(columns_), Tally{});
    firstCells_.assign(rows_, 0);
    firstSorted_.clear();
    duplicatedCells_ = 0;
    for (int row = 1; row < rowCount_; ++row) {
        // Rows of another width stay Unjudged: they add nothing to the tallies and get no entry
        // among the first cells.
        if (fieldCounts_[static_cast<std::size_t>(row - 1)] != usual_)
            continue;
        readRow(table, row, fields);
        for (int col = 0; col < columns_; ++col) {
            const CellKind kind = cellKind(fields[static_cast<std::size_t>(col)]);
            kindAt(col, row) = kind;
            tallies_[static_cast<std::size_t>(col)].add(kind, 1);
        }
        if (columns_ > 0) {
            const std::uint64_t first = hashOf(fields[0]);
            firstCells_[static_cast<std::size_t>(row - 1)] = first;
            if (first != 0)
                firstSorted_.emplace_back(first, row);
        }
    }
    // Pairs sort by hash and then by row, so the rows of one value lie together in rising order.
    std::sort(firstSorted_.begin(), firstSorted_.end());
    // Counts the entries with an equal neighbour: hashes 3, 5, 5, 5, 8 give 3. addFirst and
    // removeFirst keep this number up to date afterwards.
    for (std::size_t i = 0; i < firstSorted_.size(); ++i)
        if ((i > 0 && firstSorted_[i - 1].first == firstSorted_[i].first)
            || (i + 1 < firstSorted_.size() && firstSorted_[i + 1].first == firstSorted_[i].first))
            ++duplicatedCells_;
    byColumn_.assign(static_cast<std::size_t>(columns_), {});
    for (int col = 0; col < columns_; ++col)
        judgeColumn(table, col);
    judgeDuplicates(table);
    gather();
}

// Brings the findings up to date after the cells of `rows` changed. A row listed twice does no
// harm to the counts, as the second reading finds nothing different; rows outside the data rows
// are passed over.
void TableLint::rowsChanged(const CellTable& table, const std::vector<int>& rows)
{
    if (table.RowCount() != rowCount_ || table.ColCount() != colCount_) {
        judge(table);
        return;
    }
    std::vector<bool> touched(static_cast<std::size_t>(columns_), false);
    bool firstTouched = false;
    std::vector<std::string_view> fields;
    for (const int row : rows) {
        if (row < 1 || row >= rowCount_)
            continue;
        const int count = readRow(table, row, fields);
        int& was = fieldCounts_[static_cast<std::size_t>(row - 1)];
        // Has to be read before `was` is overwritten, since `was` refers to the stored count
        // itself.
        const bool wasJudged = was == usual_;
        if (count != was) {
            --rowsOfWidth_[was];
            ++rowsOfWidth_[count];
            was = count;
            // The usual shape may be another one now.
            if (usualWidth() != usual_) {
                // Judging anew rebuilds the tallies, hashes and findings from the table, so the
                // rows already worked in need no undoing.
                judge(table);
                return;
            }
        }
        const bool judged = count == usual_;
        for (int col = 0; col < columns_; ++col) {
            const CellKind kind = judged ? cellKind(fields[static_cast<std::size_t>(col)]) : CellKind::Unjudged;
            CellKind& old = kindAt(col, row);
            // A finding of the column may quote this cell's text.
            if (kind != old || !byColumn_[static_cast<std::size_t>(col)].empty())
                touched[static_cast<std::size_t>(col)] = true;
            if (kind == old)
                continue;
            // The old kind goes out and the new one comes in. As Unjudged counts for nothing, the
            // same two calls also serve a row that gains or loses the usual width.
            tallies_[static_cast<std::size_t>(col)].add(old, -1);
            tallies_[static_cast<std::size_t>(col)].add(kind, 1);
            old = kind;
        }
        if (columns_ == 0 || (!judged && !wasJudged))
            continue;
        std::uint64_t& first = firstCells_[static_cast<std::size_t>(row - 1)];
        const std::uint64_t now = judged ? hashOf(fields[0]) : 0;
        if (now != first || judged != wasJudged) {
            // The old hash is needed to find the entry, so it is taken out before `first` is
            // overwritten. Only judged rows have entries.
            if (wasJudged)
                removeFirst(first, row);
            first = now;
            if (judged)
                addFirst(first, row);
            firstTouched = true;
        }
    }
    // Columns wait until all rows are worked in: one cell can move a column's share across a limit
    // and so add or drop findings in rows that did not change.
    for (int col = 0; col < columns_; ++col)
        if (touched[static_cast<std::size_t>(col)])
            judgeColumn(table, col);
    if (firstTouched || (columns_ > 0 && touched[0]))
        judgeDuplicates(table);
    gather();
}

// The lowest bit is set so that a filled cell can't get 0. Different texts may share a hash, which
// is why judgeDuplicates compares the texts as well.
std::uint64_t TableLint::hashOf(std::string_view text)
{
    // 0 stands for an empty cell.
    return text.empty() ? 0 : std::hash<std::string_view>()(text) | 1;
}

int TableLint::rowsOfFirst(std::uint64_t value) const
{
    const auto range = std::equal_range(firstSorted_.begin(), firstSorted_.end(), value, ByHash());
    return static_cast<int>(range.second - range.first);
}

// Keeps the order by hash and row. The second entry of a value makes both cells duplicates, so the
// count rises by 2; a third or later one adds 1.
void TableLint::addFirst(std::uint64_t value, int row)
{
    if (value == 0)
        return;
    const std::pair<std::uint64_t, int> entry(value, row);
    firstSorted_.insert(std::lower_bound(firstSorted_.begin(), firstSorted_.end(), entry), entry);
    const int count = rowsOfFirst(value);
    if (count >= 2)
        duplicatedCells_ += count == 2 ? 2 : 1;
}

// Mirrors addFirst: `count` is the number of entries before the removal. Going from two to one
// leaves no duplicate and takes off 2, going from three to two takes off 1. An entry that isn't
// found changes nothing.
void TableLint::removeFirst(std::uint64_t value, int row)
{
    if (value == 0)
        return;
    const std::pair<std::uint64_t, int> entry(value, row);
    const auto it = std::lower_bound(firstSorted_.begin(), firstSorted_.end(), entry);
    if (it == firstSorted_.end() || *it != entry)
        return;
    firstSorted_.erase(it);
    const int count = rowsOfFirst(value) + 1;
    if (count >= 2)
        duplicatedCells_ -= count == 2 ? 2 : 1;
}

// Looks for a pattern that at least nine tenths of the filled cells keep and reports the rest. The
// old findings are cleared first, so a column that no longer has a pattern, or has too few filled
// cells, ends with none.
void TableLint::judgeColumn(const CellTable& table, int col)
{
    std::vector<LintFinding>& found = byColumn_[static_cast<std::size_t>(col)];
    found.clear();
    const Tally& tally = tallies_[static_cast<std::size_t>(col)];
    if (tally.filled < kLeastFilled)
        return;
    LintFinding::Rule rule;
    unsigned breaking = 0;
    int count = 0;
    std::string holds;
    // The strictest pattern is tried first. Of 20 filled cells, 18 integers suffice (180 >= 180)
    // and the other 2 are reported; with 10 integers and 8 decimals this test fails (100 < 180)
    // and the next one holds.
    if (tally.integers * 10 >= tally.filled * 9) {
        rule = LintFinding::Rule::NotInteger;
        breaking = bit(CellKind::Decimal) | bit(CellKind::Spaced) | bit(CellKind::Other);
        count = tally.filled - tally.integers;
        holds = "целые числа";
    } else if (tally.decimals > 0 && (tally.integers + tally.decimals) * 10 >= tally.filled * 9) {
        rule = LintFinding::Rule::NotDecimal;
        breaking = bit(CellKind::Spaced) | bit(CellKind::Other);
        count = tally.filled - tally.integers - tally.decimals;
        holds = "числа с точкой";
    } else if ((tally.filled - tally.spaced) * 10 >= tally.filled * 9) {
        rule = LintFinding::Rule::OuterSpace;
        breaking = bit(CellKind::Spaced);
        count = tally.spaced;
        holds = "нет пробелов по краям";
    } else {
        return;
    }
    // With more exceptions than the limit the column gets no findings at all, rather than the
    // first few.
    if (count == 0 || count > kMostPerColumn)
        return;
    const CellKind* kinds = &kinds_[static_cast<std::size_t>(col) * rows_];
    // A column's kinds lie in one stretch of rows_ entries. `count` equals the number of breaking
    // cells in it, so the scan can stop at the last of them.
    for (std::size_t i = 0; i < rows_ && static_cast<int>(found.size()) < count; ++i) {
        if ((breaking & bit(kinds[i])) == 0)
            continue;
        const int row = static_cast<int>(i) + 1;
        const std::string_view text = table.Cells(col, row);
        std::string reason = inColumn(col) + holds + ", здесь " + quotedCell(text);
        reason += rule == LintFinding::Rule::OuterSpace ? spaceSide(text) : numberSlip(text);
        found.push_back(LintFinding{row, col, rule, std::move(reason)});
    }
}

// Reports each first cell whose text occurs in another judged row. The limit is checked against
// cells with equal hashes, before any text is compared.
void TableLint::judgeDuplicates(const CellTable& table)
{
    duplicates_.clear();
    if (columns_ == 0 || tallies_[0].filled < kLeastFilled || duplicatedCells_ == 0
        || duplicatedCells_ > kMostPerColumn)
        return;
    // One pass over the sorted hashes: the rows of a value lie together.
    for (std::size_t from = 0; from < firstSorted_.size();) {
        std::size_t to = from + 1;
        while (to < firstSorted_.size() && firstSorted_[to].first == firstSorted_[from].first)
            ++to;
        std::vector<int> all;
        for (std::size_t k = from; to - from > 1 && k < to; ++k)
            all.push_back(firstSorted_[k].second);
        from = to;
        for (std::size_t i = 0; all.size() > 1 && i < all.size(); ++i) {
            // The first other row with the same text.
            int other = -1;
            // The search starts at the top of the run: with the same text in rows 4, 9 and 12, row
            // 4 names row 9, and both others name row 4. Runs are short here, as the limit above
            // bounds them.
            for (std::size_t j = 0; j < all.size() && other < 0; ++j)
                if (j != i && table.Cells(0, all[j]) == table.Cells(0, all[i]))
                    other = all[j];
            if (other < 0)
                continue;
            const std::string reason = inColumn(0) + "значения не повторяются, а " + quotedCell(table.Cells(0, all[i]))
                + " есть и в строке " + std::to_string(other);
            duplicates_.push_back(LintFinding{all[i], 0, LintFinding::Rule::Duplicate, reason});
        }
    }
}

// Column findings and duplicates are kept apart, so that either can be renewed alone, and are
// merged here. The sorting must come before the erasing, which only sees neighbours, and the
// lookups below rely on it too.
void TableLint::gather()
{
    findings_.clear();
    for (const auto& column : byColumn_)
        findings_.insert(findings_.end(), column.begin(), column.end());
    findings_.insert(findings_.end(), duplicates_.begin(), duplicates_.end());
    std::sort(findings_.begin(), findings_.end(), before);
    // One finding a cell: a first cell that is no number says that first.
    findings_.erase(std::unique(findings_.begin(), findings_.end(),
                                [](const LintFinding& a, const LintFinding& b) {
                                    return a.row == b.row && a.col == b.col;
                                }),
                    findings_.end());
}

// Gives the index into findings_, or -1 for a cell without a finding. The search key is (row,
// col), the reverse of the parameters, to match the list's order.
int TableLint::findingAt(int col, int row) const
{
    const auto it = std::lower_bound(findings_.begin(), findings_.end(), std::make_pair(row, col),
                                     [](const LintFinding& f, const std::pair<int, int>& cell) {
                                         return std::tie(f.row, f.col) < std::tie(cell.first, cell.second);
                                     });
    return it != findings_.end() && it->row == row && it->col == col ? static_cast<int>(it - findings_.begin()) : -1;
}

// Gives the index of the first finding behind the cell, leaving out one on the cell itself. Past
// the last finding it goes round to 0; -1 means there are none.
int TableLint::nextAfter(int col, int row) const
{
    if (findings_.empty())
        return -1;
    const auto it = std::upper_bound(findings_.begin(), findings_.end(), std::make_pair(row, col),
                                     [](const std::pair<int, int>& cell, const LintFinding& f) {
                                         return std::tie(cell.first, cell.second) < std::tie(f.row, f.col);
                                     });
    return it == findings_.end() ? 0 : static_cast<int>(it - findings_.begin());
}

// The counterpart of nextAfter: lower_bound stops at the cell's own finding or the next one, so
// the entry before that is the answer. With findings in rows 2 and 5, going back from the first
// gives index 1, the last.
int TableLint::previousBefore(int col, int row) const
{
    if (findings_.empty())
        return -1;
    const auto it = std::lower_bound(findings_.begin(), findings_.end(), std::make_pair(row, col),
                                     [](const LintFinding& f, const std::pair<int, int>& cell) {
                                         return std::tie(f.row, f.col) < std::tie(cell.first, cell.second);
                                     });
    return it == findings_.begin() ? static_cast<int>(findings_.size()) - 1
                                   : static_cast<int>(it - findings_.begin()) - 1;
}

}  // namespace vt
