// Takes any bytes as the content of a type table file and checks what must
// hold for every file: both loads give the table that a plain byte-by-byte
// reading of the format gives, with no line end in any cell and nothing
// hidden outside it; a file whose lines all end in CR LF is written back as
// the same bytes; and writing any table and loading the text again is a
// fixed point.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_table.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

#include "reference_table.h"

namespace {

using vt::CellTable;
using vt::fuzz::check;
using vt::fuzz::Rows;
using vt::fuzz::referenceRows;

void checkAgainstReference(const CellTable& table, const Rows& rows)
{
    std::size_t width = 0;
    for (const auto& fields : rows)
        width = std::max(width, fields.size());
    check(table.ColCount() == std::max<int>(static_cast<int>(width), 1), "ColCount is not the width");
    check(table.RowCount() == std::max<int>(static_cast<int>(rows.size()), 1) + 1,
          "RowCount is not the line count");
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        const auto& fields = rows[row - 1];
        for (int col = 0; col < table.ColCount(); ++col) {
            const std::string_view want =
                col < static_cast<int>(fields.size()) ? std::string_view(fields[col]) : std::string_view();
            check(table.Cells(col, row) == want, "a cell is not its field", col, row);
        }
    }
}

// A load tells its observer once, at its end, and nothing else.
class CountingObserver : public vt::TableObserver {
public:
    void tableAboutToReset() override { ++aboutToReset; }
    void tableReset(const vt::ResetSummary&) override { ++reset; }
    void shapeAboutToChange(const vt::Shape&, const vt::Shape&) override { ++other; }
    void shapeChanged(const vt::Shape&, const vt::Shape&) override { ++other; }
    void cellChanged(int, int) override { ++other; }
    void widthsChanged() override { ++other; }
    void rowsAboutToBeInserted(int, int) override { ++other; }
    void rowsInserted(int, int) override { ++other; }
    void rowsAboutToBeRemoved(int, int) override { ++other; }
    void rowsRemoved(int, int) override { ++other; }

    int aboutToReset = 0;
    int reset = 0;
    int other = 0;
};

// The header of column numbers, one fixed row and at least one data row.
void checkShape(const CellTable& table)
{
    check(table.ColCount() >= 1, "ColCount below 1");
    check(table.RowCount() >= 2, "RowCount below 2");
    check(table.FixedRows() == 1, "FixedRows is not 1");
    for (int col = 0; col < table.ColCount(); ++col)
        check(table.Cells(col, 0) == std::to_string(col), "header cell is not its number", col, 0);
}

// Every cell of a load lies inside the table: a line is a row and every field
// of it is counted in the width, so the column and the row just past the
// table are empty. No line-end byte ever lands in a cell.
void checkCells(const CellTable& table)
{
    for (int row = 0; row <= table.RowCount(); ++row) {
        for (int col = 0; col <= table.ColCount(); ++col) {
            const std::string_view text = table.Cells(col, row);
            check(text.find_first_of("\r\n") == std::string_view::npos, "line end in a cell", col, row);
            if (row == table.RowCount() || col == table.ColCount())
                check(text.empty(), "text outside the table", col, row);
        }
    }
}

// The data cells of rows 1..RowCount-1 and one column past the table.
void checkSameCells(const CellTable& a, const CellTable& b, const char* what)
{
    check(a.RowCount() == b.RowCount(), what);
    const int cols = std::max(a.ColCount(), b.ColCount());
    for (int row = 1; row < a.RowCount(); ++row)
        for (int col = 0; col <= cols; ++col)
            check(a.Cells(col, row) == b.Cells(col, row), what, col, row);
}

// Every CR is followed by LF and every LF follows a CR, and the file ends
// with a line end: such a file holds nothing that a save would change.
bool linesAllEndInCrLf(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return bytes.empty() || bytes.back() == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loads take an empty view without a data pointer for a missing file.
    const std::string_view bytes =
        size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);

    CellTable cr;
    CountingObserver observer;
    cr.setObserver(&observer);
    vt::LoadTableCR(cr, bytes);
    check(observer.aboutToReset == 1 && observer.reset == 1 && observer.other == 0,
          "a load did not notify exactly once");
    cr.setObserver(nullptr);
    checkShape(cr);
    checkCells(cr);
    checkAgainstReference(cr, referenceRows(bytes));
    check(cr.ColCount() == std::max(vt::countColumnsOf(bytes), 1), "CountColumns is not the width");

    CellTable lf;
    vt::LoadTableLF(lf, bytes);
    checkShape(lf);
    checkCells(lf);
    check(lf.ColCount() == cr.ColCount(), "the loads differ in ColCount");
    checkSameCells(cr, lf, "the loads differ");

    const std::string text = vt::TableText(cr);
    if (linesAllEndInCrLf(bytes)) {
        check(text == bytes, "an untouched table is written as other bytes");
        check(vt::TableText(lf) == bytes, "an untouched table is written as other bytes");
    }
    for (const auto load : {&vt::LoadTableCR, &vt::LoadTableLF}) {
        CellTable again;
        load(again, text);
        checkShape(again);
        checkCells(again);
        // Every line is written with all its fields, so the width comes back.
        check(again.ColCount() == cr.ColCount(), "reloaded ColCount is not the width");
        checkSameCells(cr, again, "the written text loads as other cells");
        check(vt::TableText(again) == text, "writing again gives other bytes");
    }
    return 0;
}
