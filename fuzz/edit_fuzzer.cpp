// Loads a table, then makes the edits a user can make (typing into any cell,
// inside the table or outside it, changing the counts and the header rows,
// emptying the table, numbering the header) and checks every cell against a
// plain map of cells, and the written text against what the writer's rules
// give for that map. When no cell holds ';', CR or LF, loading the written
// text again gives every cell back.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

#include "reference_table.h"

namespace {

using vt::CellTable;
using vt::fuzz::check;

// What the cell table must hold, kept the plainest way.
struct Model {
    std::map<std::pair<int, int>, std::string> cells;  // (row, column) -> text, never empty
    int colCount = 1;
    int rowCount = 2;
    int fixedRows = 1;

    std::string_view at(int col, int row) const
    {
        auto it = cells.find({row, col});
        return it == cells.end() ? std::string_view() : std::string_view(it->second);
    }
    void set(int col, int row, std::string text)
    {
        if (col < 0 || row < 0)
            return;
        if (text.empty())
            cells.erase({row, col});
        else
            cells[{row, col}] = std::move(text);
    }
};

Model loadedModel(std::string_view bytes)
{
    Model model;
    const vt::fuzz::Rows rows = vt::fuzz::referenceRows(bytes);
    std::size_t width = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        width = std::max(width, rows[row].size());
        for (std::size_t col = 0; col < rows[row].size(); ++col)
            model.set(static_cast<int>(col), static_cast<int>(row) + 1, rows[row][col]);
    }
    model.colCount = std::max(static_cast<int>(width), 1);
    model.rowCount = std::max(static_cast<int>(rows.size()), 1) + 1;
    for (int col = 0; col < model.colCount; ++col)
        model.set(col, 0, std::to_string(col));
    return model;
}

// Rows 1..RowCount-1; in each, every cell up to the last one holding text
// within ColCount, each followed by ';', then CR LF.
std::string expectedText(const Model& model)
{
    std::string text;
    for (int row = 1; row < model.rowCount; ++row) {
        int last = -1;
        for (int col = 0; col < model.colCount; ++col)
            if (!model.at(col, row).empty())
                last = col;
        for (int col = 0; col <= last; ++col) {
            text.append(model.at(col, row));
            text.push_back(';');
        }
        text.append("\r\n");
    }
    return text;
}

void checkCells(const CellTable& table, const Model& model)
{
    check(table.ColCount() == model.colCount, "ColCount differs");
    check(table.RowCount() == model.rowCount, "RowCount differs");
    check(table.FixedRows() == model.fixedRows, "FixedRows differs");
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

bool holdsSeparators(const Model& model)
{
    for (const auto& [key, text] : model.cells)
        if (key.first >= 1 && key.first < model.rowCount && key.second < model.colCount &&
            text.find_first_of(";\r\n") != std::string::npos)
            return true;
    return false;
}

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
    Model model = loadedModel(file);
    checkCells(table, model);

    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange(0, 5)) {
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
            model.colCount = std::max(value, 1);
            break;
        }
        case 2: {
            const int value = std::max(input.ConsumeIntegralInRange(-1, 12), 1);
            table.SetRowCount(value);
            model.rowCount = value;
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
            check(threw != valid, "SetFixedRows failed or passed wrongly");
            if (valid)
                model.fixedRows = value;
            break;
        }
        case 4:
            table.ClearTable();
            model.cells.clear();
            break;
        case 5:
            table.NumberColumns();
            for (int col = 0; col < model.colCount; ++col)
                model.set(col, 0, std::to_string(col));
            break;
        }
    }
    checkCells(table, model);

    const std::string text = vt::TableText(table);
    check(text == expectedText(model), "the written text breaks the writer's rules");
    if (holdsSeparators(model) || model.rowCount < 2)
        return 0;
    CellTable again;
    vt::LoadTableCR(again, text);
    check(again.RowCount() == model.rowCount, "the written text has another row count");
    for (int row = 1; row < model.rowCount; ++row)
        for (int col = 0; col < model.colCount; ++col)
            check(again.Cells(col, row) == model.at(col, row), "a cell does not come back", col, row);
    return 0;
}
