/*
 * Tests the table that holds a loaded file and its edits: counts, header rows, column widths, cell
 * texts, and rows put in, taken out and brought back. Most tests load a short text or write cells,
 * change the table and read it back through Cells, appendRowText or TableText. Two ideas run
 * through them: cells outside the counts are hidden but kept, and a row that equals its loaded
 * line is written exactly as that line. Recorder is set as the table's observer to check which
 * events are told and in what order.
 */
#include "table/cell_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

namespace vt {
namespace {

TEST(CellTable, StartsAsOneColumnOneHeaderRowOneDataRow)
{
    CellTable table;
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.DefaultColWidth(), 100);
    EXPECT_EQ(table.Cells(0, 0), "");
    EXPECT_EQ(table.Cells(0, 1), "");
}

// Writing to column 5, row 9 stores the text without growing the counts. The counts must then be
// at least 6 and 10 for the cell to lie inside the table.
TEST(CellTable, CellsOutsideTheCountsAreKeptHiddenAndShowAgain)
{
    CellTable table;
    table.SetColCount(3);
    table.SetRowCount(4);
    table.SetCells(5, 9, "abc");
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.RowCount(), 4);
    table.SetColCount(6);
    table.SetRowCount(10);
    EXPECT_EQ(table.Cells(5, 9), "abc");
}

// Lowering the row count only hides the row. ClearTable is called while row 4 is hidden, so it
// must reach hidden rows too, or the old text would show up again.
TEST(CellTable, ARowTakenAwayAndBroughtBackKeepsItsTextUntilCleared)
{
    CellTable table;
    table.SetRowCount(5);
    table.SetCells(0, 4, "old");
    table.SetRowCount(4);
    table.SetRowCount(5);
    EXPECT_EQ(table.Cells(0, 4), "old");

    table.SetRowCount(4);
    table.ClearTable();
    table.SetRowCount(5);
    EXPECT_EQ(table.Cells(0, 4), "");
}

TEST(CellTable, CountsBelowOneBecomeOne)
{
    CellTable table;
    table.SetColCount(0);
    table.SetRowCount(-3);
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.RowCount(), 1);
}

// The number of fixed rows must stay below the number of rows, so a single row forces it to 0.
// Growing does not bring the header back; whoever shrinks the table this far has to set it again.
TEST(CellTable, OneRowLeavesNoHeaderAndGrowingAgainKeepsIt)
{
    CellTable table;
    table.SetRowCount(1);
    EXPECT_EQ(table.FixedRows(), 0);
    table.SetRowCount(2);
    EXPECT_EQ(table.FixedRows(), 0);
    table.SetFixedRows(1);
    EXPECT_EQ(table.FixedRows(), 1);
}

// Two limits with two messages: 2 fixed rows in a table of 2 rows break the upper one, -1 the
// lower one. Neither failed call may leave a changed count behind.
TEST(CellTable, FixedRowsOutOfRangeFailsAndChangesNothing)
{
    CellTable table;
    try {
        table.SetFixedRows(2);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Fixed row count must be less than row count");
    }
    try {
        table.SetFixedRows(-1);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Grid index out of range");
    }
    EXPECT_EQ(table.FixedRows(), 1);
}

// The default is already 100, so the write changes no value, yet the custom width of column 2 must
// go. Leaving early when the value is the same would break this.
TEST(CellTable, WritingTheDefaultWidthDropsEveryCustomWidthEvenWhenUnchanged)
{
    CellTable table;
    table.SetColCount(4);
    table.SetColWidth(2, 150);
    EXPECT_EQ(table.ColWidths(2), 150);
    table.SetDefaultColWidth(100);
    EXPECT_EQ(table.ColWidths(2), 100);
    table.SetDefaultColWidth(-5);  // any integer is kept
    EXPECT_EQ(table.ColWidths(0), -5);
}

// Unlike cell texts, widths are not kept for hidden columns: column 3 comes back with the default
// of 100, while column 0, which stayed in view, keeps its 40.
TEST(CellTable, ShrinkingColumnsDropsTheirCustomWidths)
{
    CellTable table;
    table.SetColCount(6);
    table.SetColWidth(0, 40);
    table.SetColWidth(3, 70);
    table.SetColCount(1);
    table.SetColCount(6);
    EXPECT_EQ(table.ColWidths(0), 40);
    EXPECT_EQ(table.ColWidths(3), 100);
}

TEST(CellTable, ADragBelowTwoPixelsIsIgnored)
{
    CellTable table;
    table.SetColWidth(0, 1);
    EXPECT_FALSE(table.hasCustomWidth(0));
    EXPECT_EQ(table.ColWidths(0), 100);
}

// The text "mine" in column 300 is overwritten by its number. Afterwards a header cell behaves
// like any other: emptied, it reads as empty and does not fall back to its number.
TEST(CellTable, NumberColumnsGivesEveryColumnOfAWideTableItsNumber)
{
    CellTable table;
    table.SetColCount(1000);
    table.SetCells(300, 0, "mine");
    table.NumberColumns();
    for (int col = 0; col < 1000; ++col)
        EXPECT_EQ(table.Cells(col, 0), std::to_string(col));
    EXPECT_EQ(table.Cells(1000, 0), "");
    table.SetCells(7, 0, "");
    EXPECT_EQ(table.Cells(7, 0), "");
    table.SetCells(7, 0, "7");
    EXPECT_EQ(table.Cells(7, 0), "7");
}

TEST(CellTable, NumberColumnsWritesTheHeaderOfTheShownColumnsOnly)
{
    CellTable table;
    table.SetColCount(14);
    table.SetCells(12, 0, "x");
    table.SetCells(13, 0, "y");
    table.SetColCount(12);
    table.NumberColumns();
    for (int col = 0; col < 12; ++col)
        EXPECT_EQ(table.Cells(col, 0), std::to_string(col));
    EXPECT_EQ(table.Cells(12, 0), "x");
    EXPECT_EQ(table.Cells(13, 0), "y");
}

// The cell (7, 7) lies outside the 2 columns and 3 rows, so clearing has to go beyond what is
// shown. Reading past the last column gives an empty text, not an error.
TEST(CellTable, ClearTableEmptiesCellsInsideAndOutsideButKeepsCountsAndWidths)
{
    CellTable table;
    LoadTableCR(table, "a;b;\r\nc;d;\r\n");
    table.SetCells(7, 7, "far");
    table.SetColWidth(1, 33);
    table.ClearTable();
    EXPECT_EQ(table.Cells(0, 1), "");
    EXPECT_EQ(table.Cells(7, 7), "");
    EXPECT_EQ(table.Cells(table.ColCount() + 1, 1), "");
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.ColWidths(1), 33);
}

// The cells of a row are edited to longer, empty and shorter texts in turn, and the neighbours
// must read the same after each change.
TEST(CellTable, EditingALoadedCellKeepsItsNeighbours)
{
    CellTable table;
    LoadTableCR(table, "one;two;three;\r\n");
    table.SetCells(1, 1, "a much longer text");
    table.SetCells(0, 1, "");
    // The new text may lie in the very storage that this write replaces, so it has to be read
    // before the old text of the row is given up.
    table.SetCells(2, 1, table.Cells(1, 1));  // text that views the row itself
    EXPECT_EQ(table.Cells(0, 1), "");
    EXPECT_EQ(table.Cells(1, 1), "a much longer text");
    EXPECT_EQ(table.Cells(2, 1), "a much longer text");
    table.SetCells(1, 1, "b");
    EXPECT_EQ(table.Cells(1, 1), "b");
    EXPECT_EQ(table.Cells(2, 1), "a much longer text");
}

// rowCells reads several cells of a row at once and must agree with Cells for each of them. The
// rows mix loaded fields, edits inside a line, an edit past its end and a row that was never
// loaded.
TEST(CellTable, ARowReadInOnePassHoldsWhatItsCellsHoldOneByOne)
{
    CellTable table;
    // A full line, a short one, one without its last ';', an empty one, and
    // a long line whose fields are found through its marks.
    const std::string longLine = std::string(5000, 'x') + ";" + std::string(5000, 'y') + ";z;";
    LoadTableCR(table, "a;b;c;d;e;\r\nf;;\r\ng;h\r\n\r\n" + longLine + "\r\n");
    table.SetColCount(7);
    // Five lines and the header make six rows, so the seventh, row 6, is new. With 7 columns, each
    // of the lines is shorter than the table.
    table.SetRowCount(7);  // row 6 rests on no line
    table.NumberColumns();
    table.SetCells(1, 1, "own b");
    table.SetCells(3, 1, "own d");
    table.SetCells(4, 2, "past the line");
    table.SetCells(2, 6, "new row");
    // The columns are asked for in rising order, with gaps that a single pass has to skip. Column
    // -1 and columns past the end of a line must give what Cells gives.
    for (const std::vector<int>& cols : std::vector<std::vector<int>>{
             {0, 1, 2, 3, 4, 5, 6}, {1, 3}, {2, 4, 6}, {6}, {-1, 0, 5}}) {
        std::vector<PackedCells::Update> cells;
        // For reading, only the column of an update counts here, so its text is left out. The
        // answers come in the order of the columns, one for each.
        for (int col : cols)
            cells.push_back({col, std::nullopt});
        for (int row = 0; row < table.RowCount(); ++row) {
            std::vector<std::string_view> texts;
            table.rowCells(row, cells, texts);
            ASSERT_EQ(texts.size(), cols.size());
            for (std::size_t i = 0; i < cols.size(); ++i)
                EXPECT_EQ(texts[i], table.Cells(cols[i], row)) << "row " << row << ", column " << cols[i];
        }
    }
}

// Being untouched depends on the texts and not on whether the row was ever written. After the
// second call only column 4 still differs, and one field is enough for untouchedLine to give
// nothing; once "e" is back, the loaded line is returned.
TEST(CellTable, ARowWrittenBackToItsLineSkippingColumnsIsUntouchedAgain)
{
    CellTable table;
    LoadTableCR(table, "a;b;c;d;e;\r\n");
    table.setRowCells(1, {{1, "B"}, {3, "D"}, {4, "E"}});
    EXPECT_FALSE(table.untouchedLine(1));
    table.setRowCells(1, {{1, "b"}, {3, "d"}, {4, "E"}});
    EXPECT_FALSE(table.untouchedLine(1));
    EXPECT_EQ(table.Cells(4, 1), "E");
    table.setRowCells(1, {{4, "e"}});
    EXPECT_EQ(table.untouchedLine(1), "a;b;c;d;e;");
}

TEST(CellTable, CellTextIsKeptByteForByte)
{
    CellTable table;
    // The length is given because the first byte is NUL and would otherwise end the string at
    // once. Separators are allowed in a cell in memory; firstUnwritableCell is what finds them.
    const std::string bytes("\0\r\n;\xff\xe0", 6);
    table.SetCells(3, 3, bytes);
    EXPECT_EQ(table.Cells(3, 3), bytes);
}

// The file text of one row: the rule that the writer, and anything else that
// wants a row as the file holds it, goes by.
struct RowTextCase {
    const char* name;
    std::string file;                      // loaded first
    std::function<void(CellTable&)> edit;  // then done to the table
    std::string row1;                      // the text of row 1
};

void PrintTo(const RowTextCase& c, std::ostream* os) { *os << c.name; }

// An untouched row is its loaded line, with or without a last ';'. An edited row ends each field
// with ';' and keeps at least as many fields as were loaded, even empty ones. Cells past those
// fields count up to the last one with text: "a;" with "d" in column 3 becomes "a;;;d;". An added
// row has no loaded fields, so its empty cells at the end are left out. In every case nothing
// beyond ColCount is written.
const RowTextCase kRowTextCases[] = {
    {"untouchedRowKeepsEmptyFieldsAtItsEnd", "a;;\r\nb;c;d;\r\n", [](CellTable&) {}, "a;;"},
    {"untouchedRowKeepsALastFieldWithoutSemicolon", "a;b\r\nc;d;e;\r\n", [](CellTable&) {}, "a;b"},
    {"untouchedLineWithoutSemicolon", "abc\r\n", [](CellTable&) {}, "abc"},
    {"emptyLine", "\r\na;b;\r\n", [](CellTable&) {}, ""},
    {"editedRowGainsItsLastSemicolon", "a;b\r\n", [](CellTable& t) { t.SetCells(0, 1, "x"); },
     "x;b;"},
    {"rowEditedBackToItsFieldsIsUntouched", "a;b\r\n",
     [](CellTable& t) {
         // The first write makes the row differ from its line, the second makes it equal again.
         // The result is "a;b" without a last ';', which an edited row would have.
         t.SetCells(1, 1, "x");
         t.SetCells(1, 1, "b");
     },
     "a;b"},
    {"emptiedFieldStillCounts", "a;b;\r\n", [](CellTable& t) { t.SetCells(1, 1, ""); }, "a;;"},
    {"cellBeyondTheLoadedFields", "a;\r\nb;c;d;e;\r\n", [](CellTable& t) { t.SetCells(3, 1, "d"); },
     "a;;;d;"},
    {"cellBeyondTheLoadedFieldsEmptiedAgain", "a;\r\nb;c;d;\r\n",
     [](CellTable& t) {
         // Column 2 lies past the single loaded field. Once it is empty again it must not leave
         // "a;;;" behind.
         t.SetCells(2, 1, "x");
         t.SetCells(2, 1, "");
     },
     "a;"},
    {"fewerColumnsCutAnUntouchedRow", "a;b;c;\r\n", [](CellTable& t) { t.SetColCount(2); }, "a;b;"},
    {"fewerColumnsCutAnEditedRow", "a;b;c\r\n",
     [](CellTable& t) {
         t.SetCells(0, 1, "x");
         t.SetColCount(2);
     },
     "x;b;"},
    {"addedRowLeavesOutEmptyCellsAtItsEnd", "a;b;c;d;\r\n",
     [](CellTable& t) {
         t.SetRowCount(3);
         t.SetCells(1, 2, "x");
         t.removeRows(1, 1);  // the added row moves up to row 1
     },
     ";x;"},
    {"hiddenColumnsAreNotWritten", "a;\r\n",
     [](CellTable& t) { t.SetCells(5, 1, "hidden"); }, "a;"},
};

class RowText : public testing::TestWithParam<RowTextCase> {};

TEST_P(RowText, FollowsTheWritingRule)
{
    CellTable table;
    LoadTableCR(table, GetParam().file);
    GetParam().edit(table);
    // The text already in the string shows that appendRowText adds to it and does not replace it.
    std::string text = "kept";
    table.appendRowText(1, text);
    EXPECT_EQ(text, "kept" + GetParam().row1);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowText, testing::ValuesIn(kRowTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only what would be written counts, so separators in the header and in hidden cells are passed
// over until one stands in a shown data cell.
TEST(CellTable, FindsTheFirstCellThatAFileCannotKeep)
{
    CellTable table;
    LoadTableCR(table, "a;b;\r\nc;d;\r\ne;f;\r\n");
    EXPECT_FALSE(table.firstUnwritableCell());
    table.SetCells(0, 0, "head;er");  // the header is never written
    table.SetCells(2, 1, "x;y");      // beyond ColCount
    table.SetCells(0, 4, "x\ny");     // beyond RowCount
    EXPECT_FALSE(table.firstUnwritableCell());
    // The three cells are written from the bottom up, so the answer (1, 2) must come from the
    // position in the table, by row first, and not from the order of the edits.
    table.SetCells(1, 3, "\r");
    table.SetCells(0, 3, "1\n2");
    table.SetCells(1, 2, "p;q");
    const auto cell = table.firstUnwritableCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->row, 2);
    EXPECT_EQ(cell->col, 1);
}

// Records what the table tells its observer.
struct Recorder : TableObserver {
    std::vector<std::string> events;
    ResetSummary lastReset;
    void tableAboutToReset() override { events.push_back("aboutToReset"); }
    void tableReset(const ResetSummary& s) override
    {
        events.push_back("reset");
        lastReset = s;
    }
    void shapeAboutToChange(const Shape&, const Shape&) override { events.push_back("aboutToShape"); }
    void shapeChanged(const Shape&, const Shape&) override { events.push_back("shape"); }
    void cellChanged(int col, int row) override
    {
        events.push_back("cell " + std::to_string(col) + "," + std::to_string(row));
    }
    void widthsChanged() override { events.push_back("widths"); }
    void rowsAboutToBeInserted(int row, int count) override { rows("aboutToInsert", row, count); }
    void rowsInserted(int row, int count) override { rows("inserted", row, count); }
    void rowsAboutToBeRemoved(int row, int count) override { rows("aboutToRemove", row, count); }
    void rowsRemoved(int row, int count) override { rows("removed", row, count); }
    // Row events read as first row and count: "inserted 2+2" means two rows starting at row 2.
    void rows(const char* what, int row, int count)
    {
        events.push_back(std::string(what) + " " + std::to_string(row) + "+" + std::to_string(count));
    }
};

// A load changes counts, header and cells, but the observer gets one pair of events with a summary
// instead of each step.
TEST(CellTableObserver, ALoadIsToldOnceWithWhatAStepByStepLoadWouldShow)
{
    CellTable table;
    Recorder recorder;
    table.setObserver(&recorder);
    // With one row the table has no fixed row. The load brings the header back, which is the
    // change that fixedRowsChanged reports. The events of this preparation are cleared before the
    // load.
    table.SetRowCount(1);  // header gone
    recorder.events.clear();

    LoadTableCR(table, "a;b;c;\r\nd;e;f;\r\n");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"aboutToReset", "reset"}));
    EXPECT_TRUE(recorder.lastReset.fixedRowsChanged);
    EXPECT_EQ(recorder.lastReset.lowestColCount, 1);
    EXPECT_EQ(recorder.lastReset.before, (Shape{1, 1, 0}));

    recorder.events.clear();
    LoadTableLF(table, "a;b;c;\r\n");
    EXPECT_FALSE(recorder.lastReset.fixedRowsChanged);
    // The table had 3 columns before this load and has 3 after it, so the count never went below
    // 3. In the first load it started from 1.
    EXPECT_EQ(recorder.lastReset.lowestColCount, 3);
}

TEST(CellTableObserver, SingleChangesAreToldOneByOne)
{
    CellTable table;
    Recorder recorder;
    table.setObserver(&recorder);
    table.SetCells(0, 1, "x");
    table.SetRowCount(3);
    table.SetRowCount(3);  // unchanged: nothing to tell
    table.SetDefaultColWidth(50);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"cell 0,1", "aboutToShape", "shape", "widths"}));
}

// Every cell of rows 0..lastRow in columns 0..lastCol, row by row.
std::vector<std::string> cellsOf(const CellTable& table, int lastCol, int lastRow)
{
    // The limits may go past the counts, so hidden cells are included. The texts are copied, which
    // lets the list outlive later changes to the table.
    std::vector<std::string> cells;
    for (int row = 0; row <= lastRow; ++row)
        for (int col = 0; col <= lastCol; ++col)
            cells.emplace_back(table.Cells(col, row));
    return cells;
}

// The table shows rows 0 to 3, and the hidden text stands in row 6. Two rows put in at row 2 move
// "b" from 2 to 4, "c" from 3 to 5 and the hidden text from 6 to 8. The moved line "b;x" still has
// no last ';', so moving a row does not count as editing it.
TEST(CellTableRows, InsertedRowsMoveEveryRowBelowThemHiddenOnesToo)
{
    CellTable table;
    LoadTableCR(table, "a;\r\nb;x\r\nc;\r\n");
    table.SetCells(0, 6, "hidden");
    Recorder recorder;
    table.setObserver(&recorder);

    table.insertRows(2, 2);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"aboutToInsert 2+2", "inserted 2+2"}));
    EXPECT_EQ(table.RowCount(), 6);
    EXPECT_EQ(table.Cells(0, 1), "a");
    EXPECT_EQ(table.Cells(0, 2), "");
    EXPECT_EQ(table.Cells(0, 3), "");
    EXPECT_EQ(table.Cells(1, 4), "x");
    EXPECT_EQ(table.Cells(0, 5), "c");
    EXPECT_EQ(table.Cells(0, 8), "hidden");
    EXPECT_EQ(TableText(table), "a;\r\n\r\n\r\nb;x\r\nc;\r\n");
}

// Rows 2 and 3 are removed while they hold an edited field and a cell past the loaded fields. The
// snapshot goes to column 4 and row 10, so it also covers that cell and the hidden text in row 9,
// which moves to 7 and back.
TEST(CellTableRows, RemovedRowsComeBackAsTheyWere)
{
    CellTable table;
    LoadTableCR(table, "a;b\r\nc;;\r\nd;e\r\nf;\r\n");
    table.SetCells(1, 3, "E");
    table.SetCells(3, 2, "new");  // beyond its loaded fields
    table.SetCells(0, 9, "far");
    const std::string text = TableText(table);
    const auto cells = cellsOf(table, 4, 10);
    Recorder recorder;
    table.setObserver(&recorder);

    RemovedRows removed = table.removeRows(2, 2);

    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(TableText(table), "a;b\r\nf;\r\n");
    EXPECT_EQ(table.Cells(0, 7), "far");
    // The removed rows are handed over by move: they go back into the table and are not meant to
    // be restored twice.
    table.restoreRows(2, std::move(removed));
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(TableText(table), text);
    EXPECT_EQ(cellsOf(table, 4, 10), cells);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"aboutToRemove 2+2", "removed 2+2",
                                                         "aboutToInsert 2+2", "inserted 2+2"}));
}

// Removing both data rows would leave the header alone, so the table grows by one row again, told
// as a change of shape after the removal. That row is the hidden one, which has moved from row 3
// up to row 1 and now shows.
TEST(CellTableRows, RemovingEveryDataRowLeavesOneAndIsUndoneExactly)
{
    CellTable table;
    LoadTableCR(table, "a;\r\nb;\r\n");
    table.SetCells(0, 3, "hidden");
    Recorder recorder;
    table.setObserver(&recorder);

    RemovedRows removed = table.removeRows(1, 5);  // cut to the shown rows

    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.Cells(0, 1), "hidden");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"aboutToRemove 1+2", "removed 1+2",
                                                         "aboutToShape", "shape"}));
    recorder.events.clear();

    table.restoreRows(1, std::move(removed));

    // Undoing runs in the opposite order. The row that was kept in view is hidden first, then the
    // two rows go in at row 1 and push the hidden text back to row 3.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"aboutToShape", "shape",
                                                         "aboutToInsert 1+2", "inserted 1+2"}));
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(TableText(table), "a;\r\nb;\r\n");
    EXPECT_EQ(table.Cells(0, 3), "hidden");
}

// Positions and counts that do not fit are adjusted instead of failing: rows go in no higher than
// below the header and no lower than the bottom.
TEST(CellTableRows, HeaderRowsAndRowsPastTheTableAreLeftInPlace)
{
    CellTable table;
    LoadTableCR(table, "a;\r\nb;\r\n");
    table.insertRows(0, 1);  // goes in below the header
    EXPECT_EQ(table.Cells(0, 0), "0");
    EXPECT_EQ(table.Cells(0, 1), "");
    EXPECT_EQ(table.Cells(0, 2), "a");

    table.insertRows(99, 1);  // at the bottom
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(TableText(table), "\r\na;\r\nb;\r\n\r\n");

    // The range covers rows 0 and 1, but only row 1 is a data row, so one row is removed and
    // counted. That leaves rows 0 to 3, which is why row 4 in the next removal lies just past the
    // end.
    EXPECT_EQ(table.removeRows(0, 2).count(), 1);  // the header stays
    EXPECT_EQ(table.Cells(0, 0), "0");
    EXPECT_EQ(table.Cells(0, 1), "a");
    EXPECT_EQ(table.removeRows(4, 3).count(), 0);  // nothing shown there
    EXPECT_EQ(table.removeRows(1, 0).count(), 0);
    table.insertRows(1, 0);
    EXPECT_EQ(table.RowCount(), 4);
}

}  // namespace
}  // namespace vt
