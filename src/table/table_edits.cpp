#include "table/table_edits.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vt {

namespace {

std::string cellName(int col, int row)
{
    return "строка " + std::to_string(row) + ", столбец " + std::to_string(col);
}

class CellStep : public EditStep {
public:
    CellStep(int col, int row, std::string before, std::string after)
        : col_(col), row_(row), before_(std::move(before)), after_(std::move(after))
    {
    }
    void undo(CellWriter& writer) override { writer.writeCell(col_, row_, before_); }
    void redo(CellWriter& writer) override { writer.writeCell(col_, row_, after_); }
    std::string description() const override { return "правка ячейки (" + cellName(col_, row_) + ")"; }
    std::size_t size() const override { return sizeof(*this) + before_.size() + after_.size(); }

private:
    int col_;
    int row_;
    std::string before_;
    std::string after_;
};

class ShapeStep : public EditStep {
public:
    ShapeStep(const Shape& before, const Shape& after, std::string description)
        : before_(before), after_(after), description_(std::move(description))
    {
    }
    void undo(CellWriter& writer) override { writer.writeShape(before_); }
    void redo(CellWriter& writer) override { writer.writeShape(after_); }
    std::string description() const override { return description_; }
    std::size_t size() const override { return sizeof(*this) + description_.size(); }

private:
    Shape before_;
    Shape after_;
    std::string description_;
};

// Hands the cells of `places` to `writeRow(row, cells)` row by row, by rising
// column, each with its text (none for a cell that takes back what lies
// beneath it).
template <typename WriteRow>
void forEachRow(const CellWrites& places, WriteRow&& writeRow)
{
    std::vector<PackedCells::Update> row;
    int rowIndex = 0;
    bool sorted = true;
    const auto flush = [&] {
        if (!sorted) {
            // A cell given twice takes its last text.
            std::stable_sort(row.begin(), row.end(),
                             [](const auto& a, const auto& b) { return a.col < b.col; });
            const auto last = std::unique(row.rbegin(), row.rend(),
                                          [](const auto& a, const auto& b) { return a.col == b.col; });
            row.erase(row.begin(), last.base());
        }
        writeRow(rowIndex, row);
        row.clear();
        sorted = true;
    };
    places.forEach([&](int col, int r, std::optional<std::string_view> newText) {
        if (!row.empty() && r != rowIndex)
            flush();
        if (!row.empty() && col <= row.back().col)
            sorted = false;
        rowIndex = r;
        row.push_back({col, newText});
    });
    if (!row.empty())
        flush();
}

// Cells written together; the counts grow before them and shrink after them.
// The step keeps, packed, only the texts that the table does not show: the
// old ones while it is done, the new ones while it is undone. Undo and redo
// swap them with what the cells hold.
class BlockStep : public EditStep {
public:
    BlockStep(CellWrites replaced, const Shape& shapeBefore, const Shape& shapeAfter, std::string description)
        : other_(std::move(replaced)), shapeBefore_(shapeBefore), shapeAfter_(shapeAfter),
          description_(std::move(description))
    {
        other_.shrink();
        size_ = sizeof(*this) + description_.size() + other_.bytes();
    }
    void undo(CellWriter& writer) override
    {
        swap(writer);
        writer.writeShape(shapeBefore_);
    }
    void redo(CellWriter& writer) override
    {
        writer.writeShape(shapeAfter_);
        swap(writer);
    }
    std::string description() const override { return description_; }
    std::size_t size() const override { return size_; }

private:
    void swap(CellWriter& writer)
    {
        CellWrites shown;
        forEachRow(other_, [&](int row, const auto& cells) { writer.writeRowCells(row, cells, &shown); });
        other_ = CellWrites();  // gone before `shown` grows further
        shown.shrink();
        other_ = std::move(shown);
    }

    CellWrites other_;
    Shape shapeBefore_;
    Shape shapeAfter_;
    std::string description_;
    std::size_t size_ = 0;
};

std::string rowsName(int row, int count)
{
    return count == 1 ? "строки " + std::to_string(row)
                      : "строк " + std::to_string(row) + "–" + std::to_string(row + count - 1);
}

class InsertRowsStep : public EditStep {
public:
    InsertRowsStep(int row, int count) : row_(row), count_(count) {}
    void undo(CellWriter& writer) override { writer.takeRows(row_, count_); }
    void redo(CellWriter& writer) override { writer.writeEmptyRows(row_, count_); }
    std::string description() const override { return "вставка " + rowsName(row_, count_); }
    std::size_t size() const override { return sizeof(*this); }

private:
    int row_;
    int count_;
};

// Holds the rows while they are out of the table.
class RemoveRowsStep : public EditStep {
public:
    RemoveRowsStep(int row, TakenRows taken)
        : row_(row), count_(taken.rows.count()), taken_(std::move(taken))
    {
        size_ = sizeof(*this) + taken_.rows.bytes() + taken_.origins.size() * sizeof(std::int32_t);
    }
    void undo(CellWriter& writer) override { writer.putRowsBack(row_, std::move(taken_)); }
    void redo(CellWriter& writer) override { taken_ = writer.takeRows(row_, count_); }
    std::string description() const override { return "удаление " + rowsName(row_, count_); }
    std::size_t size() const override { return size_; }

private:
    int row_;
    int count_;
    TakenRows taken_;
    std::size_t size_;
};

// Runs of rows taken out in one step, the one furthest down first so that
// the runs above it keep their places, and put back in the opposite order.
class RemoveRunsStep : public EditStep {
public:
    explicit RemoveRunsStep(std::vector<std::pair<int, TakenRows>> taken) : taken_(std::move(taken))
    {
        size_ = sizeof(*this);
        for (const auto& [row, rows] : taken_) {
            counts_.push_back(rows.rows.count());
            total_ += rows.rows.count();
            size_ += rows.rows.bytes() + rows.origins.size() * sizeof(std::int32_t) + sizeof(rows);
        }
    }
    void undo(CellWriter& writer) override
    {
        for (std::size_t i = taken_.size(); i-- > 0;)
            writer.putRowsBack(taken_[i].first, std::move(taken_[i].second));
    }
    void redo(CellWriter& writer) override
    {
        for (std::size_t i = 0; i < taken_.size(); ++i)
            taken_[i].second = writer.takeRows(taken_[i].first, counts_[i]);
    }
    std::string description() const override { return "удаление строк (" + std::to_string(total_) + ")"; }
    std::size_t size() const override { return size_; }

private:
    // From the run furthest down: the order they were taken out in.
    std::vector<std::pair<int, TakenRows>> taken_;
    std::vector<int> counts_;
    int total_ = 0;
    std::size_t size_;
};

}  // namespace

TableEdits::TableEdits(CellTable& table) : table_(table)
{
    marks_.reset(table_.RowCount());
    history_.setListener([this] { changed(); });
}

void TableEdits::writeCell(int col, int row, std::string_view text)
{
    if (tick_ != nullptr)
        (*tick_)();
    const std::string_view now = table_.Cells(col, row);
    if (now == text)
        return;
    marks_.noteWrite(col, row, now);
    table_.SetCells(col, row, std::string(text));  // the copy: `text` may view the cell
}

void TableEdits::writeRowCells(int row, const std::vector<PackedCells::Update>& cells, CellWrites* replaced,
                               bool writesEveryCell)
{
    if (tick_ != nullptr)
        (*tick_)();
    std::vector<PackedCells::Update> changed;
    std::vector<PackedCells::Update> before;
    changed.reserve(cells.size());
    before.reserve(cells.size());
    // One pass over the row: reading its cells one by one walks it anew for
    // each, which made a write of whole rows cost their width squared.
    std::vector<std::string_view> nows;
    std::vector<bool> own;
    table_.rowCells(row, cells, nows, &own);
    // A cell that shows its loaded line's field is kept as such, without the
    // field's text: an undo record of cells of a file holds no copy of them.
    const auto keepNow = [&](int col, std::size_t i) {
        if (own[i])
            replaced->add(col, row, nows[i]);
        else
            replaced->addBeneath(col, row);
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const PackedCells::Update& cell = cells[i];
        const std::string_view now = nows[i];
        if (replaced != nullptr && writesEveryCell)
            keepNow(cell.col, i);
        // A cell without text takes back what lies beneath it.
        if (cell.text ? now == *cell.text : !own[i])
            continue;
        if (replaced != nullptr && !writesEveryCell)
            keepNow(cell.col, i);
        changed.push_back(cell);
        before.push_back({cell.col, now});
    }
    if (changed.empty())
        return;
    marks_.noteRowWrites(row, before);
    // The texts of `before` view the row; the table copies what it keeps
    // before it lets go of them.
    table_.setRowCells(row, changed);
}

void TableEdits::writeShape(const Shape& shape)
{
    table_.SetColCount(shape.colCount);
    table_.SetRowCount(shape.rowCount);
    table_.SetFixedRows(shape.fixedRows);
}

int TableEdits::insertionRow(int row) const
{
    return std::clamp(row, table_.FixedRows(), table_.RowCount());
}

void TableEdits::writeEmptyRows(int row, int count)
{
    table_.insertRows(row, count);
    marks_.insertRows(row, count);
}

TakenRows TableEdits::takeRows(int row, int count)
{
    TakenRows taken{table_.removeRows(row, count), {}};
    taken.origins = marks_.removeRows(row, taken.rows.count());
    return taken;
}

void TableEdits::putRowsBack(int row, TakenRows rows)
{
    const int count = rows.rows.count();
    table_.restoreRows(row, std::move(rows.rows));
    marks_.insertRows(row, count, rows.origins);
}

void TableEdits::insertRows(int row, int count)
{
    finishTyping();
    if (count <= 0)
        return;
    row = insertionRow(row);
    writeEmptyRows(row, count);
    history_.push(std::make_unique<InsertRowsStep>(row, count));
}

void TableEdits::removeRows(int row, int count)
{
    finishTyping();
    row = std::max(row, table_.FixedRows());
    count = std::min(count, table_.RowCount() - row);
    if (count <= 0)
        return;
    history_.push(std::make_unique<RemoveRowsStep>(row, takeRows(row, count)));
}

void TableEdits::removeRowRuns(const std::vector<std::pair<int, int>>& runs)
{
    finishTyping();
    if (runs.size() == 1) {
        removeRows(runs.front().first, runs.front().second);
        return;
    }
    std::vector<std::pair<int, TakenRows>> taken;
    for (std::size_t i = runs.size(); i-- > 0;) {
        const int row = std::max(runs[i].first, table_.FixedRows());
        const int count = std::min(runs[i].first + runs[i].second, table_.RowCount()) - row;
        if (count > 0)
            taken.emplace_back(row, takeRows(row, count));
    }
    if (!taken.empty())
        history_.push(std::make_unique<RemoveRunsStep>(std::move(taken)));
}

void TableEdits::type(int col, int row, std::string_view text)
{
    if (typing_.active && (typing_.col != col || typing_.row != row))
        finishTyping();
    if (!typing_.active)
        typing_ = Typing{true, col, row, std::string(table_.Cells(col, row))};
    writeCell(col, row, text);
    changed();  // typing back to the old text makes the table unchanged again
}

void TableEdits::finishTyping()
{
    if (!typing_.active)
        return;
    Typing typing = std::move(typing_);
    typing_ = Typing{};
    std::string after(table_.Cells(typing.col, typing.row));
    if (after != typing.before)
        history_.push(std::make_unique<CellStep>(typing.col, typing.row, std::move(typing.before), std::move(after)));
}

void TableEdits::setRowCount(int rowCount)
{
    finishTyping();
    const Shape before = table_.shape();
    // One data row always stays: below it the header row would become an
    // ordinary row, typed into and never saved.
    table_.SetRowCount(std::max(rowCount, before.fixedRows + 1));
    const Shape after = table_.shape();
    if (after == before)
        return;
    history_.push(std::make_unique<ShapeStep>(before, after,
                                     after.rowCount > before.rowCount ? "добавление строки"
                                                                      : "удаление строки"));
}

void TableEdits::changeCells(std::vector<CellChange> changes, const Shape& shape, std::string description)
{
    CellWrites writes;
    for (const CellChange& change : changes)
        writes.add(change.col, change.row, change.newText);
    changeCells(writes, shape, std::move(description));
}

void TableEdits::changeCells(const CellWrites& writes, const Shape& shape, std::string description)
{
    changeRows([&](const RowWriter& write) { forEachRow(writes, write); },
               shape, [&](std::size_t) { return std::move(description); });
}

std::size_t TableEdits::changeRows(const std::function<void(const RowWriter&)>& produce, const Shape& shape,
                                   const std::function<std::string(std::size_t changed)>& describe)
{
    finishTyping();
    const Shape shapeBefore = table_.shape();
    // The cells are written as they come, each looked at once, and the step
    // keeps what it needs to undo them: the cells that changed, with their
    // texts before.
    CellWrites replaced;
    {
        CellTable::Writes group(table_);
        writeShape(shape);
        try {
            produce([&](int row, const std::vector<PackedCells::Update>& cells) {
                writeRowCells(row, cells, &replaced, false);
            });
        } catch (...) {
            // A producer that fails half way (a regular expression that is
            // too much work for a cell, no memory) leaves no change behind
            // that the history does not know of.
            BlockStep(std::move(replaced), shapeBefore, shape, {}).undo(*this);
            throw;
        }
    }
    if (replaced.empty() && shape == shapeBefore)
        return 0;
    const std::size_t changed = replaced.count();
    history_.push(std::make_unique<BlockStep>(std::move(replaced), shapeBefore, shape, describe(changed)));
    return changed;
}

namespace {

// The tick of a step's writes, for as long as the step is written.
class TickDuring {
public:
    TickDuring(const std::function<void()>*& slot, const std::function<void()>& tick) : slot_(slot)
    {
        slot_ = tick ? &tick : nullptr;
    }
    ~TickDuring() { slot_ = nullptr; }
    TickDuring(const TickDuring&) = delete;
    TickDuring& operator=(const TickDuring&) = delete;

private:
    const std::function<void()>*& slot_;
};

}  // namespace

void TableEdits::undo(const std::function<void()>& tick)
{
    finishTyping();
    CellTable::Writes group(table_);
    const TickDuring during(tick_, tick);
    history_.undo(*this);
}

void TableEdits::redo(const std::function<void()>& tick)
{
    finishTyping();
    CellTable::Writes group(table_);
    const TickDuring during(tick_, tick);
    history_.redo(*this);
}

void TableEdits::loaded()
{
    typing_ = Typing{};
    marks_.reset(table_.RowCount(), table_.loadedFile());
    history_.clear();
    history_.setByteLimit(std::max(minimumHistoryBytes_, 2 * table_.textBytes()));
}

void TableEdits::saved()
{
    finishTyping();
    marks_.reset(table_.RowCount());
    history_.setClean();
}

bool TableEdits::modified() const
{
    if (!history_.isClean())
        return true;
    return typing_.active && table_.Cells(typing_.col, typing_.row) != typing_.before;
}

void TableEdits::changed()
{
    if (listener_)
        listener_();
}

}  // namespace vt
