// Loads a table, then makes the edits a user can make (typing into any cell,
// inside the table or outside it, changing the counts and the header rows,
// emptying the table, numbering the header, inserting and removing rows and
// putting removed rows back) and checks every cell against a plain map of
// cells, the written text against what the writer's rules give for that map,
// and that a view following the notifications always agrees on RowCount.
// When no cell holds ';', CR or LF, loading the written text again gives
// every cell back.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

#include "reference_table.h"

namespace {

using vt::CellTable;
using vt::fuzz::check;

// Rows taken out of the model, numbered from 0.
struct ModelRows {
    std::map<std::pair<int, int>, std::string> cells;
    std::map<int, std::string> lines;
    int count = 0;
    // How far RowCount fell, which can be one less than count, because removeRows leaves at least
    // one row below the fixed ones. restoreRows needs the difference to get back to the old total.
    int rowCountDrop = 0;
};

// What the cell table must hold, kept the plainest way.
struct Model {
    std::map<std::pair<int, int>, std::string> cells;  // (row, column) -> text, never empty
    std::map<int, std::string> lines;                   // row -> the loaded line it shows
    int colCount = 1;
    int rowCount = 2;
    // Between calls this stays within 0..rowCount-1, so there is at least one row below the fixed
    // ones.
    int fixedRows = 1;

    std::string_view at(int col, int row) const
    {
        auto it = cells.find({row, col});
        return it == cells.end() ? std::string_view() : std::string_view(it->second);
    }
    void set(int col, int row, std::string text)
    {
        // Negative positions are dropped, but positions at or past the counts are kept, since a
        // cell outside the table must still read back.
        if (col < 0 || row < 0)
            return;
        // Emptying a cell erases its entry. expectedRow relies on this, as it takes the highest
        // column with an entry as the last cell holding text.
        if (text.empty())
            cells.erase({row, col});
        else
            cells[{row, col}] = std::move(text);
    }
    // Fixed rows can't be pushed down, and rowCount itself is allowed, which means appending. With
    // fixedRows 1 and rowCount 4, row -1 becomes 1 and row 9 becomes 4.
    int insertionRow(int row) const { return std::clamp(row, fixedRows, rowCount); }

    // Rows at and below `from` move by `by`.
    void moveRows(int from, int by)
    {
        // A new map is built because shifting keys in place could overwrite an entry that has not
        // moved yet. Cells past rowCount and past colCount move along with the rest.
        std::map<std::pair<int, int>, std::string> movedCells;
        for (auto& [key, text] : cells)
            movedCells[{key.first >= from ? key.first + by : key.first, key.second}] = text;
        cells = std::move(movedCells);
        std::map<int, std::string> movedLines;
        for (auto& [row, line] : lines)
            movedLines[row >= from ? row + by : row] = line;
        lines = std::move(movedLines);
    }
    void insertRows(int row, int count)
    {
        if (count <= 0)
            return;
        moveRows(insertionRow(row), count);
        rowCount += count;
    }
    ModelRows removeRows(int row, int count)
    {
        ModelRows removed;
        // The range is cut to the data rows that exist. With fixedRows 1 and rowCount 4, removing
        // 3 rows from row -1 covers -1..1, of which only row 1 goes out.
        const int first = std::max(row, fixedRows);
        const int end = std::min(row + count, rowCount);
        if (count <= 0 || first >= end)
            return removed;
        for (auto it = cells.begin(); it != cells.end();) {
            if (it->first.first >= first && it->first.first < end) {
                // Stored relative to the first removed row, so that restoreRows can put the block
                // back at another row.
                removed.cells[{it->first.first - first, it->first.second}] = it->second;
                it = cells.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = lines.begin(); it != lines.end();) {
            if (it->first >= first && it->first < end) {
                removed.lines[it->first - first] = it->second;
                it = lines.erase(it);
            } else {
                ++it;
            }
        }
        removed.count = end - first;
        // The removed rows' entries are already erased, so the rows moving up land on free keys.
        moveRows(end, -removed.count);
        const int before = rowCount;
        // With fixedRows 1 and rowCount 4, taking out rows 1..3 would leave 1, so it is held at 2.
        // The drop is then 2 for a count of 3, and the row still shown is an empty one.
        rowCount = std::max(rowCount - removed.count, fixedRows + 1);
        removed.rowCountDrop = before - rowCount;
        return removed;
    }
    void restoreRows(int row, const ModelRows& removed)
    {
        if (removed.count == 0)
            return;
        // This is 1 when the removal left an empty row standing in for the data rows, otherwise 0.
        // That row is taken off first: after the removal of 3 rows from 4, rowCount goes 2, 1,
        // then 1 + 3 = 4.
        const int hidden = removed.count - removed.rowCountDrop;
        // The lower bound keeps rowCount from falling below fixedRows, which the clamp in
        // insertionRow needs as a valid range.
        if (hidden > 0)
            rowCount = std::max(rowCount - hidden, fixedRows);
        row = insertionRow(row);
        moveRows(row, removed.count);
        for (const auto& [key, text] : removed.cells)
            cells[{key.first + row, key.second}] = text;
        for (const auto& [at, line] : removed.lines)
            lines[at + row] = line;
        rowCount += removed.count;
    }
};

Model loadedModel(std::string_view bytes)
{
    Model model;
    const std::vector<std::string> lines = vt::fuzz::referenceLines(bytes);
    std::size_t width = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // Row 0 is the header, so the first line of the file lands in row 1.
        const int row = static_cast<int>(line) + 1;
        model.lines[row] = lines[line];
        const std::vector<std::string> fields = vt::fuzz::referenceFields(lines[line]);
        width = std::max(width, fields.size());
        for (std::size_t col = 0; col < fields.size(); ++col)
            model.set(static_cast<int>(col), row, fields[col]);
    }
    // An empty file still gives one column and two rows, the header and one empty row. That row
    // gets no entry in lines, which is how expectedText tells it from a loaded empty line.
    model.colCount = std::max(static_cast<int>(width), 1);
    model.rowCount = std::max(static_cast<int>(lines.size()), 1) + 1;
    for (int col = 0; col < model.colCount; ++col)
        model.set(col, 0, std::to_string(col));
    return model;
}

// The last field gets its ';' too: "a" and "" give "a;;", and no fields give an empty string.
std::string joined(const std::vector<std::string_view>& fields)
{
    std::string text;
    for (const std::string_view field : fields) {
        text.append(field);
        text.push_back(';');
    }
    return text;
}

// A row whose cells all hold its loaded line's fields is that line, cut to
// ColCount fields. Any other row gives every cell up to the last one holding
// text within ColCount, each followed by ';', and never fewer fields than
// its loaded line had (as far as ColCount reaches).
std::string expectedRow(const Model& model, int row)
{
    // Columns past ColCount count here as well, so text typed to the right of the table is enough
    // to make a row differ from its loaded line.
    int lastCell = -1;
    for (const auto& [key, text] : model.cells)
        if (key.first == row)
            lastCell = std::max(lastCell, key.second);
    std::vector<std::string> loaded;
    auto line = model.lines.find(row);
    if (line != model.lines.end()) {
        loaded = vt::fuzz::referenceFields(line->second);
        const int count = static_cast<int>(loaded.size());
        bool untouched = true;
        // Past the line's own fields every cell must be empty, up to the last one that holds text.
        for (int col = 0; col <= std::max(count - 1, lastCell); ++col)
            untouched = untouched && model.at(col, row) == (col < count ? loaded[col] : "");
        if (untouched) {
            // The line is returned as it was loaded, not rebuilt with joined, so one that has no
            // ';' at its end does not gain one.
            if (count <= model.colCount)
                return line->second;
            return joined({loaded.begin(), loaded.begin() + model.colCount});
        }
    }
    int last = -1;
    for (int col = 0; col < model.colCount; ++col)
        if (!model.at(col, row).empty())
            last = col;
    // With 3 loaded fields, ColCount 5 and text left only in column 0, this is min(5, max(3, 1)) =
    // 3, giving "x;;;" for a cell "x". With ColCount 2 it is 2.
    const int count = std::min(model.colCount, std::max(static_cast<int>(loaded.size()), last + 1));
    std::vector<std::string_view> fields;
    for (int col = 0; col < count; ++col)
        fields.push_back(model.at(col, row));
    return joined(fields);
}

// Rows 1..RowCount-1, each followed by CR LF; the one empty row of a table
// without lines is no line.
std::string expectedText(const Model& model)
{
    // A loaded empty line has an entry in lines and so is written as CR LF, while the placeholder
    // row of an empty or cleared table gives no text.
    if (model.rowCount == 2 && model.lines.count(1) == 0 && expectedRow(model, 1).empty())
        return "";
    std::string text;
    for (int row = 1; row < model.rowCount; ++row)
        text += expectedRow(model, row) + "\r\n";
    return text;
}

std::optional<vt::CellPosition> firstUnwritable(const Model& model)
{
    // Keys sort by row, then column, so the first match is the topmost and then leftmost cell. The
    // header and cells outside the counts are skipped because they are not written.
    for (const auto& [key, text] : model.cells)
        if (key.first >= 1 && key.first < model.rowCount && key.second < model.colCount
            && text.find_first_of(";\r\n") != std::string::npos)
            return vt::CellPosition{key.second, key.first};
    return std::nullopt;
}

void checkCells(const CellTable& table, const Model& model)
{
    check(table.ColCount() == model.colCount, "ColCount differs");
    check(table.RowCount() == model.rowCount, "RowCount differs");
    check(table.FixedRows() == model.fixedRows, "FixedRows differs");
    // The compared area reaches one cell beyond the table on each side, and further if text lies
    // outside the counts, so stray cells and negative positions are checked too.
    int lastCol = model.colCount;
    int lastRow = model.rowCount;
    for (const auto& [key, text] : model.cells) {
        lastRow = std::max(lastRow, key.first);
        lastCol = std::max(lastCol, key.second);
    }
    for (int row = -1; row <= lastRow + 1; ++row)
        for (int col = -1; col <= lastCol + 1; ++col)
            check(table.Cells(col, row) == model.at(col, row), "a cell differs", col, row);
}

// Follows RowCount as a view would, from the notifications alone, and checks
// each against the table.
class ViewOfRows : public vt::TableObserver {
public:
    // Takes the count the table has now, so the view has to be built from the table's state at the
    // time it starts observing.
    explicit ViewOfRows(const CellTable& table) : table_(table), rows_(table.RowCount()) {}
    int rows() const { return rows_; }

    void tableReset(const vt::ResetSummary&) override { rows_ = table_.RowCount(); }
    void shapeAboutToChange(const vt::Shape& from, const vt::Shape&) override
    {
        check(from.rowCount == rows_, "a shape change starts from another RowCount");
    }
    void shapeChanged(const vt::Shape&, const vt::Shape& to) override { rows_ = to.rowCount; }
    void rowsAboutToBeInserted(int row, int count) override
    {
        // The table must announce the change before making it, so RowCount still has the old value
        // here. In rowsInserted it must already have the new one.
        check(table_.RowCount() == rows_ && count > 0, "an insertion starts wrongly");
        // A row equal to the count is allowed, as that appends.
        check(row >= table_.FixedRows() && row <= rows_, "rows go in outside the data rows");
    }
    void rowsInserted(int, int count) override
    {
        rows_ += count;
        check(table_.RowCount() == rows_, "RowCount after an insertion");
    }
    void rowsAboutToBeRemoved(int row, int count) override
    {
        check(table_.RowCount() == rows_ && count > 0, "a removal starts wrongly");
        check(row >= table_.FixedRows() && row + count <= rows_, "rows go out that are not shown");
    }
    void rowsRemoved(int, int count) override
    {
        rows_ -= count;
        check(table_.RowCount() == rows_, "RowCount after a removal");
    }

private:
    const CellTable& table_;
    int rows_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string file = input.ConsumeRandomLengthString(512);
    CellTable table;
    if (input.ConsumeBool())
        vt::LoadTableCR(table, file);
    else
        vt::LoadTableLF(table, file);
    // One model serves both loaders, so for the same bytes they have to give the same cells and
    // counts.
    Model model = loadedModel(file);
    checkCells(table, model);
    ViewOfRows view(table);
    table.setObserver(&view);
    // A stack that pairs what the table gave out with what the model gave out. Both sides are
    // pushed and popped together.
    std::vector<std::pair<vt::RemovedRows, ModelRows>> removed;

    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange(0, 8)) {
        // The ranges here and below start at -1 and run past the counts, so that positions outside
        // the table are tried as well.
        case 0: {
            const int col = input.ConsumeIntegralInRange(-1, model.colCount + 2);
            const int row = input.ConsumeIntegralInRange(-1, model.rowCount + 2);
            std::string text = input.ConsumeRandomLengthString(24);
            table.SetCells(col, row, text);
            model.set(col, row, std::move(text));
            break;
        }
        case 1: {
            const int value = input.ConsumeIntegralInRange(-1, 12);
            table.SetColCount(value);
            // Cells to the right of the new count stay in the model, so the table must keep them
            // and show them again when it is widened.
            model.colCount = std::max(value, 1);
            break;
        }
        case 2: {
            const int value = std::max(input.ConsumeIntegralInRange(-1, 12), 1);
            table.SetRowCount(value);
            model.rowCount = value;
            // Fixed rows give way to a smaller RowCount: with 3 fixed rows, a value of 2 leaves 1,
            // and a value of 1 leaves 0.
            if (value <= model.fixedRows)
                model.fixedRows = value - 1;
            break;
        }
        case 3: {
            const int value = input.ConsumeIntegralInRange(-1, 3);
            const bool valid = value == model.fixedRows || (value >= 0 && value < model.rowCount);
            bool threw = false;
            try {
                table.SetFixedRows(value);
            } catch (const vt::Error&) {
                threw = true;
            }
            // Exactly one of the two may hold: a valid value passes, or an invalid one throws.
            // After a throw the model keeps its old value, and so must the table.
            check(threw != valid, "SetFixedRows failed or passed wrongly");
            if (valid)
                model.fixedRows = value;
            break;
        }
        case 4:
            table.ClearTable();
            model.cells.clear();
            // Dropping the loaded lines matters for the text: a cleared row no longer owes the
            // field count its line had. The counts and fixed rows stay as they are.
            model.lines.clear();
            break;
        case 5:
            table.NumberColumns();
            for (int col = 0; col < model.colCount; ++col)
                model.set(col, 0, std::to_string(col));
            break;
        case 6: {
            const int row = input.ConsumeIntegralInRange(-1, model.rowCount + 2);
            const int count = input.ConsumeIntegralInRange(-1, 3);
            table.insertRows(row, count);
            model.insertRows(row, count);
            break;
        }
        case 7: {
            const int row = input.ConsumeIntegralInRange(-1, model.rowCount + 2);
            const int count = input.ConsumeIntegralInRange(-1, 4);
            vt::RemovedRows rows = table.removeRows(row, count);
            ModelRows modelRows = model.removeRows(row, count);
            check(rows.count() == modelRows.count, "another number of rows went out");
            // Removals that took out nothing are kept too, so restoring zero rows also gets tried.
            removed.emplace_back(std::move(rows), std::move(modelRows));
            break;
        }
        case 8: {
            if (removed.empty())
                break;
            // The row is picked afresh, and the counts or fixed rows may have changed since the
            // removal, so rows also come back at places they did not leave.
            const int row = input.ConsumeIntegralInRange(-1, model.rowCount + 2);
            table.restoreRows(row, std::move(removed.back().first));
            model.restoreRows(row, removed.back().second);
            removed.pop_back();
            break;
        }
        }
        check(view.rows() == table.RowCount(), "a view following the table lost RowCount");
    }
    // Cells are compared only once after all the steps, while the view's RowCount is checked after
    // each step.
    checkCells(table, model);

    const std::string text = vt::TableText(table);
    check(text == expectedText(model), "the written text breaks the writer's rules");
    const auto unwritable = table.firstUnwritableCell();
    const auto expected = firstUnwritable(model);
    check(unwritable.has_value() == expected.has_value()
              && (!expected || (unwritable->col == expected->col && unwritable->row == expected->row)),
          "another cell found that a file cannot keep");
    // A separator inside a cell would split it on loading. A table with only the header has no
    // rows to write, yet loading gives at least two rows.
    if (expected || model.rowCount < 2)
        return 0;
    CellTable again;
    vt::LoadTableCR(again, text);
    check(again.RowCount() == model.rowCount, "the written text has another row count");
    // The header is left out because loading numbers it anew. ColCount is not compared, since
    // empty columns at the right may not be written; their cells must still read as empty.
    for (int row = 1; row < model.rowCount; ++row)
        for (int col = 0; col < model.colCount; ++col)
            check(again.Cells(col, row) == model.at(col, row), "a cell does not come back", col, row);
    return 0;
}
