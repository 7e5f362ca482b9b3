/*
 * Answers what a cell shows from three layers, looked up in this order: the texts in edits_, the
 * column numbers below a row's `numbered`, and the fields of the file line that runs_ gives the
 * row. Writes go to edits_ alone, and a text equal to what lies beneath is not kept. Moving rows
 * changes row numbers in runs and edits but no file text; a run is cut where a border falls inside
 * it, and pieces that fit are joined again. Lookups need runs_ sorted by row without overlaps, and
 * walks along a row need rising columns.
 */
#include "table/row_store.h"

#include <algorithm>
#include <iterator>

namespace vt {

RowStore::Line RowStore::lineOf(int row) const
{
    auto it = std::upper_bound(runs_.begin(), runs_.end(), row,
                               [](int r, const Run& run) { return r < run.firstRow; });
    if (it == runs_.begin())
        return {};
    --it;
    if (row >= it->endRow())
        return {};
    return {it->file.get(), it->firstLine + (row - it->firstRow)};
}

// An entry that holds neither cells nor numbers, such as the one load() makes for row 0, counts as
// no edits.
const RowStore::Edits* RowStore::editsOf(int row) const
{
    if (edits_.empty())
        return nullptr;
    auto it = edits_.find(row);
    return it == edits_.end() || it->second.empty() ? nullptr : &it->second;
}

std::optional<std::string_view> RowStore::untouchedLine(int row) const
{
    const Line line = lineOf(row);
    if (line.file == nullptr || editsOf(row) != nullptr)
        return std::nullopt;
    return line.text();
}

std::string_view RowStore::beneath(const Edits* edits, const Line& line, int col) const
{
    if (edits != nullptr && col < edits->numbered)
        return numbers_.of(col);
    return line.field(col);
}

class RowStore::Beneath {
public:
    Beneath(const RowStore& store, const Edits* edits, const Line& line)
        : store_(store), edits_(edits), fields_(line.text())
    {
    }
    // Call with rising columns.
    std::string_view at(int col)
    {
        if (edits_ != nullptr && col < edits_->numbered)
            return store_.numbers_.of(col);
        // Reads on until field `col` is the last one read, which makes read_ equal to col + 1:
        // at(2) on a fresh reader reads three fields. Columns skipped by the caller are caught up
        // here. When the line ends sooner, read_ stays at or below col and the cell is empty.
        while (read_ <= col && !fields_.done()) {
            field_ = fields_.next();
            ++read_;
        }
        return read_ == col + 1 ? field_ : std::string_view();
    }

private:
    const RowStore& store_;
    const Edits* edits_;
    FieldReader fields_;
    std::string_view field_;
    int read_ = 0;  // fields read so far
};

void RowStore::rowCells(int row, const std::vector<PackedCells::Update>& cells,
                        std::vector<std::string_view>& out, std::vector<bool>* own) const
{
    out.clear();
    out.reserve(cells.size());
    if (own != nullptr) {
        own->clear();
        own->reserve(cells.size());
    }
    const Edits* edits = row >= 0 ? editsOf(row) : nullptr;
    // A named object, so that the choice below yields a reference. A temporary in its place would
    // make it copy the row's cells, and the cursor would be left pointing into a copy that is
    // gone.
    static const PackedCells kNone;
    PackedCells::Cursor written(edits != nullptr ? edits->cells : kNone);
    Beneath beneath(*this, edits, row >= 0 ? lineOf(row) : Line{});
    for (const PackedCells::Update& cell : cells) {
        bool isOwn = false;
        if (cell.col < 0 || row < 0) {
            out.emplace_back();
        } else {
            while (!written.done() && written.col() < cell.col)
                written.next();
            isOwn = !written.done() && written.col() == cell.col;
            out.push_back(isOwn ? written.text() : beneath.at(cell.col));
        }
        if (own != nullptr)
            own->push_back(isOwn);
    }
}

// The view points into the row's packed cells, the number texts or the file's bytes, so a later
// write to the row can end it.
std::string_view RowStore::cell(int col, int row) const
{
    if (col < 0 || row < 0)
        return {};
    const Edits* edits = editsOf(row);
    if (edits != nullptr) {
        // A text found here wins even when it is empty: that is how a cell emptied by the user
        // hides the field beneath it.
        if (const std::optional<std::string_view> own = edits->cells.find(col))
            return *own;
    }
    return beneath(edits, lineOf(row), col);
}

void RowStore::setCell(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0)
        return;
    setRowCells(row, {{col, text}});
}

void RowStore::setRowCells(int row, const std::vector<PackedCells::Update>& cells)
{
    if (row < 0 || cells.empty())
        return;
    auto it = edits_.find(row);
    const Edits* edits = it == edits_.end() ? nullptr : &it->second;
    Beneath beneath(*this, edits, lineOf(row));
    // A cell that holds what lies beneath it again needs no text of its own.
    std::vector<PackedCells::Update> updates;
    updates.reserve(cells.size());
    bool writes = false;
    for (const PackedCells::Update& cell : cells) {
        if (cell.col < 0)
            continue;
        // Over a field "a", writing "b" or an empty text is kept, while writing "a" becomes a
        // removal of whatever was written before. An update without text is a removal too.
        if (cell.text && *cell.text != beneath.at(cell.col)) {
            updates.push_back(cell);
            writes = true;
        } else {
            updates.push_back({cell.col, std::nullopt});
        }
    }
    // Removals alone need no entry for a row that has none.
    if (it == edits_.end()) {
        if (!writes)
            return;
        it = edits_.emplace(row, Edits{}).first;
    }
    it->second.cells.merge(updates, false);
    if (it->second.empty())
        edits_.erase(it);
}

void RowStore::clear()
{
    runs_.clear();
    edits_.clear();
}

void RowStore::load(std::shared_ptr<const FileText> file)
{
    std::vector<Run> runs;
    // The braces are evaluated from left to right, so lineCount() is read before `file` is moved
    // from. A null file or one without lines leaves no run.
    if (file != nullptr && file->lineCount() > 0)
        runs.push_back({1, file->lineCount(), std::move(file), 0});
    // The header row that a load numbers next, made here so that numbering
    // needs no memory once the old cells are gone.
    std::map<int, Edits> edits;
    edits.emplace(0, Edits{});
    // All memory has been obtained by now and swapping cannot fail; the old cells are freed when
    // the two locals go out of scope.
    runs_.swap(runs);
    edits_.swap(edits);
}

void RowStore::number(int row, int count)
{
    Edits& edits = edits_[row];
    // The count only grows: after 5, a call with 3 still leaves columns 0 to 4 numbered. Texts
    // written left of `count` are dropped, as they would hide the numbers.
    edits.numbered = std::max(edits.numbered, count);
    edits.cells.eraseBefore(count);
}

// Compares the whole row, columns beyond the shown ones included: first each written text with its
// field, then each number that no written text covers.
bool RowStore::holdsItsLine(const Edits& edits, const Line& line) const
{
    for (PackedCells::Cursor cell(edits.cells); !cell.done(); cell.next()) {
        if (cell.text() != line.field(cell.col()))
            return false;
    }
    FieldReader fields(line.text());
    for (int col = 0; col < edits.numbered; ++col) {
        // Read for every column, even one that a written text covers, to keep the reader in step
        // with `col`.
        const std::string_view loaded = fields.done() ? std::string_view() : fields.next();
        if (!edits.cells.find(col) && numbers_.of(col) != loaded)
            return false;
    }
    return true;
}

void RowStore::appendRowText(int row, int colCount, std::string& out) const
{
    if (row < 0 || colCount <= 0)
        return;
    const Line line = lineOf(row);
    const Edits* edits = editsOf(row);
    if (line.file != nullptr && (edits == nullptr || holdsItsLine(*edits, line))) {
        // Untouched: the line's own bytes, trailing empty fields and a last
        // field without ';' included, cut to the shown columns.
        out.append(line.file->fields(line.line, colCount));
        return;
    }
    const std::string_view text = line.text();
    const int loaded = line.file != nullptr ? fieldCountOf(text) : 0;
    int last = -1;  // the last column below colCount that holds text
    static const PackedCells kNone;
    const PackedCells& cells = edits != nullptr ? edits->cells : kNone;
    // The cursor rises by column, so `last` ends as the rightmost written column with text.
    for (PackedCells::Cursor cell(cells); !cell.done() && cell.col() < colCount; cell.next()) {
        if (!cell.text().empty())
            last = cell.col();
    }
    if (edits != nullptr) {
        // Numbers count as text unless an empty text was written over them. Going down from the
        // right, the first such column is the last one needed, and the search stops at `last`,
        // which is already known to hold text.
        for (int col = std::min(edits->numbered, colCount) - 1; col > last; --col) {
            const std::optional<std::string_view> own = cells.find(col);
            if (!own || !own->empty()) {
                last = col;
                break;
            }
        }
    }
    // With 3 loaded fields and text up to column 4, five fields are due, cut to 4 when colCount is
    // 4. Emptying the last cells of a loaded line thus never shortens it below its own field
    // count.
    const int count = std::min(colCount, std::max(loaded, last + 1));
    FieldReader fields(text);
    PackedCells::Cursor own(cells);
    const int numbered = edits != nullptr ? edits->numbered : 0;
    for (int col = 0; col < count; ++col) {
        const std::string_view loadedField = fields.done() ? std::string_view() : fields.next();
        // Both the cursor and the field reader advance along with `col`; the line's field was read
        // above even when a written text or a number takes its place.
        if (!own.done() && own.col() == col) {
            out.append(own.text());
            own.next();
        } else if (col < numbered)
            DecimalTexts::append(col, out);
        else
            out.append(loadedField);
        out.push_back(';');
    }
}

std::optional<CellPosition> RowStore::firstCellWithSeparator(int firstRow, int endRow,
                                                              int colCount) const
{
    // A line's fields and the column numbers never hold one.
    for (auto it = edits_.lower_bound(firstRow); it != edits_.end() && it->first < endRow; ++it) {
        for (PackedCells::Cursor cell(it->second.cells); !cell.done() && cell.col() < colCount; cell.next()) {
            if (cell.text().find_first_of(";\r\n") != std::string::npos)
                return CellPosition{cell.col(), it->first};
        }
    }
    return std::nullopt;
}

int RowStore::lastStoredRow() const
{
    const int lastRun = runs_.empty() ? -1 : runs_.back().endRow() - 1;
    const int lastEdit = edits_.empty() ? -1 : edits_.rbegin()->first;
    return std::max(lastRun, lastEdit);
}

// Re-keys every entry from row `from` on. They are all taken out before any goes back, so that a
// new key cannot meet an old one that has yet to move. The iterator steps on before extract()
// makes its node's position invalid.
void RowStore::shiftEdits(std::map<int, Edits>& edits, int from, int by)
{
    // Moving nodes between maps needs no memory.
    std::map<int, Edits> moved;
    for (auto it = edits.lower_bound(from); it != edits.end();) {
        auto node = edits.extract(it++);
        node.key() += by;
        moved.insert(std::move(node));
    }
    // An entry whose new row is already taken would stay behind in `moved` and be lost, so a shift
    // upwards needs the rows it moves into emptied first.
    edits.merge(moved);
}

void RowStore::mergeRuns(std::vector<Run>& runs)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0) {
            Run& before = runs[kept - 1];
            if (before.endRow() == runs[i].firstRow && before.file == runs[i].file
                && before.firstLine + before.count == runs[i].firstLine) {
                before.count += runs[i].count;
                continue;
            }
        }
        if (kept != i)
            runs[kept] = std::move(runs[i]);
        ++kept;
    }
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(kept), runs.end());
}

void RowStore::insertRows(int row, int count)
{
    putRows(row, count, RowStore());
}

std::size_t RowStore::ownBytes() const
{
    std::size_t bytes = sizeof(*this) + runs_.size() * sizeof(Run);
    for (const auto& [row, edits] : edits_) {
        bytes += sizeof(edits) + 48 + edits.cells.bytes();  // a map node and its cells
    }
    return bytes;
}

std::shared_ptr<const FileText> RowStore::loadedFile() const
{
    // A single run over all lines from row 1 proves that no row was moved, removed or put between.
    // Rows taken out and put back in place pass again, as their runs are joined.
    if (runs_.size() != 1 || runs_[0].firstRow != 1 || runs_[0].firstLine != 0
        || runs_[0].count != runs_[0].file->lineCount())
        return nullptr;
    for (const auto& [row, edits] : edits_) {
        if (row != 0 || !edits.cells.empty())
            return nullptr;
    }
    return runs_[0].file;
}

std::size_t RowStore::fileBytes() const
{
    std::size_t bytes = 0;
    const FileText* counted = nullptr;  // runs of one file lie together
    for (const Run& run : runs_) {
        if (run.file.get() != counted)
            bytes += run.file->byteCount();
        counted = run.file.get();
    }
    return bytes;
}

RowStore RowStore::takeRows(int row, int count)
{
    const int end = row + count;
    std::vector<Run> kept;
    std::vector<Run> taken;
    kept.reserve(runs_.size() + 1);
    for (const Run& run : runs_) {
        if (run.firstRow < row)
            kept.push_back({run.firstRow, std::min(run.endRow(), row) - run.firstRow, run.file,
                            run.firstLine});
        const int inFirst = std::max(run.firstRow, row);
        const int inEnd = std::min(run.endRow(), end);
        if (inFirst < inEnd)
            taken.push_back({inFirst - row, inEnd - inFirst, run.file,
                             run.firstLine + (inFirst - run.firstRow)});
        if (run.endRow() > end) {
            const int first = std::max(run.firstRow, end);
            kept.push_back({first - count, run.endRow() - first, run.file,
                            run.firstLine + (first - run.firstRow)});
        }
    }
    mergeRuns(kept);

    RowStore out;
    out.runs_ = std::move(taken);
    for (auto it = edits_.lower_bound(row); it != edits_.end() && it->first < end;) {
        auto node = edits_.extract(it++);
        node.key() -= row;
        out.edits_.insert(std::move(node));
    }
    // Only after the taken entries have left, since the rows below move into their place.
    shiftEdits(edits_, end, -count);
    runs_.swap(kept);
    return out;
}

// The rows of `taken` must lie within 0 to count - 1, or they would overlap the rows moved down.
void RowStore::putRows(int row, int count, RowStore&& taken)
{
    std::vector<Run> runs;
    runs.reserve(runs_.size() + taken.runs_.size() + 1);
    for (const Run& run : runs_) {
        if (run.endRow() <= row) {
            runs.push_back(run);
        } else if (run.firstRow >= row) {
            runs.push_back({run.firstRow + count, run.count, run.file, run.firstLine});
        } else {
            const int head = row - run.firstRow;
            runs.push_back({run.firstRow, head, run.file, run.firstLine});
            runs.push_back({row + count, run.count - head, run.file, run.firstLine + head});
        }
    }
    for (Run& run : taken.runs_) {
        run.firstRow += row;
        runs.push_back(std::move(run));
    }
    // The taken runs were added at the end, while joining and lineOf() both need row order.
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.firstRow < b.firstRow; });
    mergeRuns(runs);

    // Frees rows `row` to row + count - 1 first; a node inserted at a row that still had an entry
    // would be dropped.
    shiftEdits(edits_, row, count);
    for (auto it = taken.edits_.begin(); it != taken.edits_.end();) {
        auto node = taken.edits_.extract(it++);
        node.key() += row;
        edits_.insert(std::move(node));
    }
    runs_.swap(runs);
}

}  // namespace vt
