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

std::string_view RowStore::cell(int col, int row) const
{
    if (col < 0 || row < 0)
        return {};
    const Edits* edits = editsOf(row);
    if (edits != nullptr) {
        if (auto it = edits->cells.find(col); it != edits->cells.end())
            return it->second;
    }
    return beneath(edits, lineOf(row), col);
}

void RowStore::setCell(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0)
        return;
    std::string owned(text);  // `text` may view this very store
    auto it = edits_.find(row);
    const Edits* edits = it == edits_.end() ? nullptr : &it->second;
    if (owned == beneath(edits, lineOf(row), col)) {
        if (it != edits_.end()) {
            it->second.cells.erase(col);
            if (it->second.empty())
                edits_.erase(it);
        }
        return;
    }
    if (it == edits_.end())
        it = edits_.emplace(row, Edits{}).first;
    it->second.cells.insert_or_assign(col, std::move(owned));
}

void RowStore::clear()
{
    runs_.clear();
    edits_.clear();
}

void RowStore::load(std::shared_ptr<const FileText> file)
{
    std::vector<Run> runs;
    if (file != nullptr && file->lineCount() > 0)
        runs.push_back({1, file->lineCount(), std::move(file), 0});
    // The header row that a load numbers next, made here so that numbering
    // needs no memory once the old cells are gone.
    std::map<int, Edits> edits;
    edits.emplace(0, Edits{});
    runs_.swap(runs);
    edits_.swap(edits);
}

void RowStore::number(int row, int count)
{
    Edits& edits = edits_[row];
    edits.numbered = std::max(edits.numbered, count);
    edits.cells.erase(edits.cells.begin(), edits.cells.lower_bound(count));
}

bool RowStore::holdsItsLine(const Edits& edits, const Line& line) const
{
    for (const auto& [col, text] : edits.cells) {
        if (text != line.field(col))
            return false;
    }
    FieldReader fields(line.text());
    for (int col = 0; col < edits.numbered; ++col) {
        const std::string_view loaded = fields.done() ? std::string_view() : fields.next();
        if (edits.cells.count(col) == 0 && numbers_.of(col) != loaded)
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
    if (edits != nullptr) {
        const auto& cells = edits->cells;
        for (auto it = cells.lower_bound(colCount); it != cells.begin();) {
            --it;
            if (!it->second.empty()) {
                last = it->first;
                break;
            }
        }
        for (int col = std::min(edits->numbered, colCount) - 1; col > last; --col) {
            auto it = cells.find(col);
            if (it == cells.end() || !it->second.empty()) {
                last = col;
                break;
            }
        }
    }
    const int count = std::min(colCount, std::max(loaded, last + 1));
    FieldReader fields(text);
    std::map<int, std::string>::const_iterator own{};
    std::map<int, std::string>::const_iterator ownEnd{};
    if (edits != nullptr) {
        own = edits->cells.begin();
        ownEnd = edits->cells.end();
    }
    const int numbered = edits != nullptr ? edits->numbered : 0;
    for (int col = 0; col < count; ++col) {
        const std::string_view loadedField = fields.done() ? std::string_view() : fields.next();
        if (own != ownEnd && own->first == col)
            out.append((own++)->second);
        else if (col < numbered)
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
        for (const auto& [col, text] : it->second.cells) {
            if (col >= colCount)
                break;
            if (text.find_first_of(";\r\n") != std::string::npos)
                return CellPosition{col, it->first};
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

void RowStore::shiftEdits(std::map<int, Edits>& edits, int from, int by)
{
    // Moving nodes between maps needs no memory.
    std::map<int, Edits> moved;
    for (auto it = edits.lower_bound(from); it != edits.end();) {
        auto node = edits.extract(it++);
        node.key() += by;
        moved.insert(std::move(node));
    }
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
        bytes += sizeof(edits) + 48;  // a map node
        for (const auto& [col, text] : edits.cells)
            bytes += sizeof(text) + 48 + text.size();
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
    shiftEdits(edits_, end, -count);
    runs_.swap(kept);
    return out;
}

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
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.firstRow < b.firstRow; });
    mergeRuns(runs);

    shiftEdits(edits_, row, count);
    for (auto it = taken.edits_.begin(); it != taken.edits_.end();) {
        auto node = taken.edits_.extract(it++);
        node.key() += row;
        edits_.insert(std::move(node));
    }
    runs_.swap(runs);
}

}  // namespace vt
