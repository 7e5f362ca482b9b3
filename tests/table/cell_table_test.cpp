#include "table/cell_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/errors.h"
#include "table/table_reader.h"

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

TEST(CellTable, EditingALoadedCellKeepsItsNeighbours)
{
    CellTable table;
    LoadTableCR(table, "one;two;three;\r\n");
    table.SetCells(1, 1, "a much longer text");
    table.SetCells(0, 1, "");
    table.SetCells(2, 1, table.Cells(1, 1));  // text that views the row itself
    EXPECT_EQ(table.Cells(0, 1), "");
    EXPECT_EQ(table.Cells(1, 1), "a much longer text");
    EXPECT_EQ(table.Cells(2, 1), "a much longer text");
    table.SetCells(1, 1, "b");
    EXPECT_EQ(table.Cells(1, 1), "b");
    EXPECT_EQ(table.Cells(2, 1), "a much longer text");
}

TEST(CellTable, CellTextIsKeptByteForByte)
{
    CellTable table;
    const std::string bytes("\0\r\n;\xff\xe0", 6);
    table.SetCells(3, 3, bytes);
    EXPECT_EQ(table.Cells(3, 3), bytes);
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
};

TEST(CellTableObserver, ALoadIsToldOnceWithWhatAStepByStepLoadWouldShow)
{
    CellTable table;
    Recorder recorder;
    table.setObserver(&recorder);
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

}  // namespace
}  // namespace vt
