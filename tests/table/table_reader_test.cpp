/*
 * Checks how bytes with semicolons between fields become the rows and columns of a CellTable,
 * through the CR and LF loads, from memory and from disk. Small inputs are compared with rows
 * written out by hand, large or random ones with the rows that fuzz::referenceRows finds. Row 0
 * holds the column numbers, so line n of the input is row n of the table. The tests of failing
 * loads fill a table with fillOld(), take its state as text with stateOf(), and expect the same
 * text after the load has thrown.
 */
#include "table/table_reader.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "failing_allocation.h"
#include "table/native_file.h"
#ifndef _WIN32
#include "forked_child.h"
#endif
#include "reference_table.h"
#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_writer.h"
#include "temp_dir.h"

namespace vt {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// `width` is the bare count, 0 for a file without fields, while the table itself has at least one
// column. `rows` has one entry for each line, and a single empty one for an empty file.
struct ReadCase {
    const char* name;
    std::string file;
    int width;  // what CountColumns gives
    Rows rows;  // data rows 1.., columns not listed are empty
};

// gtest finds this by argument-dependent lookup and prints the name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// A semicolon ends a field, so "a;b;" is two columns, and text after the last semicolon is one
// more: "a;b;x" is three. CR, LF and CR LF each end a line, wherever they stand. In crBeforeCrLf
// the first CR ends "a;" and the CR LF after it ends an empty line, which makes three rows. A line
// end at the end of the file opens no further row.
const ReadCase kReadCases[] = {
    {"example", "a;b;\r\nc;;d;\r\n", 3, {{"a", "b"}, {"c", "", "d"}}},
    {"emptyFile", "", 0, {{}}},
    {"emptyLine", "a;\r\n\r\nb;\r\n", 1, {{"a"}, {}, {"b"}}},
    {"leadingEmptyLine", "\r\na;\r\n", 1, {{}, {"a"}}},
    {"unevenRows", "1;2;3;4;\r\n5;\r\n;;7;\r\n", 4, {{"1", "2", "3", "4"}, {"5"}, {"", "", "7"}}},
    {"bytesKeptAsTheyAre", std::string("\xcf\xf0\xe8;\0\xff;\r\n", 8), 2,
     {{"\xcf\xf0\xe8", std::string("\0\xff", 2)}}},
    {"lfLineEnds", "a;b;\nc;d;\n", 2, {{"a", "b"}, {"c", "d"}}},
    {"crLineEnds", "a;b;\rc;d;\r", 2, {{"a", "b"}, {"c", "d"}}},
    {"mixedLineEnds", "a;\r\nb;\nc;\rd;\r\n", 1, {{"a"}, {"b"}, {"c"}, {"d"}}},
    {"crBeforeCrLf", "a;\r\r\nb;\r\n", 1, {{"a"}, {}, {"b"}}},
    {"lastLineWithoutLineEnd", "a;b;\r\nc;d;", 2, {{"a", "b"}, {"c", "d"}}},
    {"lastLineWithoutSemicolon", "a;b;\r\nc", 2, {{"a", "b"}, {"c"}}},
    {"textAfterLastSemicolonOfShortLine", "a;b;\r\nc;x\r\n", 2, {{"a", "b"}, {"c", "x"}}},
    {"textAfterLastSemicolonWidensTable", "a;b;x\r\nc;\r\n", 3, {{"a", "b", "x"}, {"c"}}},
    {"crInsideField", "x;a\rb;\r\ny;\r\n", 2, {{"x", "a"}, {"b"}, {"y"}}},
    {"lfInsideField", "p;q;r;\r\nx;a\nb;\r\n", 3, {{"p", "q", "r"}, {"x", "a"}, {"b"}}},
    {"lineWithoutSemicolon", "abc\r\n", 1, {{"abc"}}},
    {"onlyLineEnds", "\r\n\n\r", 0, {{}, {}, {}}},
};

// Its cases run under the suite name Files/ReadTable, so the plain TESTs named ReadTable below are
// a separate suite and do not use this class.
class ReadTable : public testing::TestWithParam<ReadCase> {};

void expectTable(const CellTable& table, const ReadCase& c)
{
    EXPECT_EQ(table.ColCount(), std::max(c.width, 1));
    EXPECT_EQ(table.RowCount(), static_cast<int>(c.rows.size()) + 1);
    EXPECT_EQ(table.FixedRows(), 1);
    for (int col = 0; col < table.ColCount(); ++col)
        EXPECT_EQ(table.Cells(col, 0), std::to_string(col));
    for (int row = 1; row < table.RowCount(); ++row) {
        const auto& expected = c.rows[row - 1];
        // One column past the table too: no text may hide there.
        for (int col = 0; col <= table.ColCount(); ++col) {
            // A line shorter than the table reads as empty text in the columns it lacks.
            const std::string want = col < static_cast<int>(expected.size()) ? expected[col] : "";
            EXPECT_EQ(table.Cells(col, row), want) << "column " << col << ", row " << row;
        }
    }
    EXPECT_EQ(table.Cells(0, table.RowCount()), "") << "nothing below the last row";
}

TEST_P(ReadTable, BothLoadsGiveTheSameCells)
{
    CellTable cr;
    LoadTableCR(cr, GetParam().file);
    expectTable(cr, GetParam());

    CellTable lf;
    LoadTableLF(lf, GetParam().file);
    expectTable(lf, GetParam());

    // Compared with the width as given, without the minimum of one column that expectTable()
    // applies to the table.
    EXPECT_EQ(countColumnsOf(GetParam().file), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadTable, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first load makes four columns and four rows, so the cell at 9, 9 lies outside the table and
// still has to go. Cells 1, 1 and 0, 2 held "b" and "e", which the smaller second table no longer
// covers.
TEST(ReadTable, ALoadReplacesEverythingOfThePreviousTable)
{
    CellTable table;
    LoadTableCR(table, "a;b;c;d;\r\ne;f;g;h;\r\ni;\r\n");
    table.SetCells(9, 9, "hidden");
    LoadTableLF(table, "x;\r\n");
    EXPECT_EQ(table.Cells(1, 1), "");
    EXPECT_EQ(table.Cells(0, 2), "");
    EXPECT_EQ(table.Cells(9, 9), "");
    EXPECT_EQ(table.Cells(1, 0), "") << "old header numbers beyond the new width are gone";
}

// The load leaves rows 0 to 2, so a count of 4 uncovers row 3, which must not show anything left
// over from loading.
TEST(ReadTable, RaisingTheRowCountAfterALoadShowsAnEmptyRow)
{
    CellTable table;
    LoadTableCR(table, "a;b;\r\nc;;d;\r\n");
    table.SetRowCount(4);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(table.Cells(col, 3), "");
}

TEST(ReadTable, TheCrLoadDropsDraggedWidthsTheLfLoadKeepsThem)
{
    const std::string file = "a;b;c;\r\n";
    CellTable table;
    LoadTableCR(table, file);
    table.SetColWidth(1, 150);
    table.SetColWidth(2, 60);

    LoadTableLF(table, file);
    EXPECT_EQ(table.ColWidths(1), 150);
    EXPECT_EQ(table.ColWidths(2), 60);

    LoadTableCR(table, file);
    EXPECT_EQ(table.ColWidths(1), 100);
    EXPECT_EQ(table.ColWidths(2), 100);
}

// A row count of 1 leaves no room for a header above data, and FixedRows drops to 0; the load has
// to set it back to 1.
TEST(ReadTable, AHeaderLostToTheRowButtonsComesBack)
{
    CellTable table;
    table.SetRowCount(1);
    ASSERT_EQ(table.FixedRows(), 0);
    LoadTableLF(table, "a;\r\n");
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.RowCount(), 2);
}

// A missing file is no error and gives what an empty file gives: one column and one empty row
// under the header. The table starts with two columns, so a load that did nothing would fail here.
TEST(ReadTableFile, AMissingFileLoadsAsAnEmptyTable)
{
    test::TempDir dir;
    for (auto load : {&ReadTableCR, &ReadTableLF}) {
        CellTable table;
        LoadTableCR(table, "a;b;\r\n");
        load(table, dir.file("TShips.txt"));
        EXPECT_EQ(table.ColCount(), 1);
        EXPECT_EQ(table.RowCount(), 2);
        EXPECT_EQ(table.Cells(0, 0), "0");
        EXPECT_EQ(table.Cells(0, 1), "");
    }
    EXPECT_EQ(CountColumns(dir.file("TShips.txt")), 0);
}

TEST(ReadTableFile, ReadsTheFileItself)
{
    test::TempDir dir;
    test::writeBytes(dir.file("TLaser.txt"), "a;b;\r\nc;;d;\r\n");
    CellTable table;
    ReadTableCR(table, dir.file("TLaser.txt"));
    EXPECT_EQ(table.Cells(2, 2), "d");
    EXPECT_EQ(CountColumns(dir.file("TLaser.txt")), 3);
}

// What a failed load must leave as it was: counts, header rows, widths, the
// header and every cell, hidden ones too.
std::string stateOf(const CellTable& table)
{
    // The bar after each cell keeps the borders visible, so text that moves to a neighbouring cell
    // changes the result. Cell text is copied, and the snapshot stays as it was when the table
    // changes.
    std::string state = std::to_string(table.ColCount()) + "x" + std::to_string(table.RowCount())
                        + " fixed " + std::to_string(table.FixedRows()) + " widths";
    for (int col = 0; col <= table.ColCount(); ++col)
        state += " " + std::to_string(table.ColWidths(col));
    for (int row = 0; row <= table.RowCount() + 1; ++row) {
        state += "\n";
        for (int col = 0; col <= table.ColCount() + 1; ++col)
            state += std::string(table.Cells(col, row)) + "|";
    }
    return state;
}

// A table with something of everything that a load would replace.
void fillOld(CellTable& table)
{
    // The load comes first because it would wipe the edits and the width. Cell 1, 2 is one that
    // the short line "row;" leaves empty, so its text can only come from the edit.
    LoadTableCR(table, "old;x;\r\nrow;\r\n");
    table.SetCells(1, 2, "edited");
    table.SetCells(5, 5, "hidden");
    table.SetColWidth(1, 42);
}

// A file that exists but cannot be read must never pass for an empty table,
// nor replace the one shown.
TEST(ReadTableFile, AnUnreadableFileLeavesTheTableAsItWasAndIsReported)
{
    test::TempDir dir;
    const std::string folderInTheWay = dir.file("TShips.txt");
    std::filesystem::create_directory(test::fsPath(folderInTheWay));

    const std::string locked = dir.file("TLaser.txt");
    test::writeBytes(locked, "a;\r\n");
    native::ErrorCode error = 0;
    // The lock is what makes the second path fail, so `holder` has to live until the loops are
    // done.
    native::File holder = native::File::open(locked, native::File::Access::ReadWrite, error);
    ASSERT_TRUE(holder.valid());
    ASSERT_TRUE(holder.lock(true, error));  // as another editor writing it would

    for (const std::string& path : {folderInTheWay, locked}) {
        for (auto load : {&ReadTableCR, &ReadTableLF}) {
            CellTable table;
            fillOld(table);
            const std::string before = stateOf(table);
            try {
                load(table, path);
                ADD_FAILURE() << "no failure for " << path;
            } catch (const Error& e) {
                // The message must name the path, in the form shownPath() gives it.
                EXPECT_NE(std::string(e.what()).find(test::shownPath(path)), std::string::npos) << e.what();
            }
            EXPECT_EQ(stateOf(table), before) << path;
        }
    }
}

#ifndef _WIN32
TEST(ReadTableFile, AFileWithoutReadPermissionLeavesTheTableAsItWas)
{
    // The folder is opened to other users so that the child can reach the file, and the file's own
    // bits are what stops it. The child reports by its returned text, and the check is made in the
    // parent. "no failure" and "the table changed" do not contain the path, so both fail the
    // search for it at the end.
    test::TempDir dir;
    const std::string file = dir.file("TGates.txt");
    test::writeBytes(file, "a;\r\n");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(file.c_str(), 0);
    // Root reads through permission bits, so the load runs as the user nobody.
    const std::string outcome = test::runInChild({.unprivileged = true}, [&]() -> std::string {
        CellTable table;
        fillOld(table);
        const std::string before = stateOf(table);
        try {
            ReadTableCR(table, file);
            return "no failure";
        } catch (const Error& e) {
            if (stateOf(table) != before)
                return "the table changed";
            return e.what();
        }
    });
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_NE(outcome.find(file), std::string::npos) << outcome;
}
#endif

TEST(ReadTableFile, RunningOutOfMemoryLeavesTheTableAsItWas)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    // Enough lines for several groups, and a long line with its own index.
    std::string bytes;
    for (int line = 0; line < 200; ++line)
        bytes += "line" + std::to_string(line) + ";" + std::string(line * 7 % 40, 'x') + ";\r\n";
    bytes += std::string(5000, ';') + "\r\n";
    test::writeBytes(file, bytes);

    long failed = 0;
    // Round n lets allocation n fail, starting at 0, until a load gets through without a failure;
    // its table must then write out the very bytes of the file. A new table is filled each round,
    // outside the reach of `failing`, so that just the allocations of the load are counted.
    for (long n = 0;; ++n) {
        CellTable table;
        fillOld(table);
        const std::string before = stateOf(table);
        bool outOfMemory = false;
        try {
            test::FailingAllocation failing(n);
            ReadTableCR(table, file);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        if (!outOfMemory) {
            EXPECT_EQ(TableText(table), bytes);
            break;
        }
        ++failed;
        ASSERT_EQ(stateOf(table), before) << "allocation " << n << " failed";
    }
    // Shows that the loop did interrupt the load at several places and did not pass at once.
    EXPECT_GT(failed, 5);
}

// Both CR and LF end a line, so neither may be left in a cell. A row count of 3 means the header
// and at least two lines.
TEST(ReadTableFile, TheSampleTablesLoadWithoutLineEndsInAnyCell)
{
    for (const auto& entry : std::filesystem::directory_iterator(VT_EXAMPLES_DIR)) {
        CellTable table;
        ReadTableCR(table, entry.path().string());
        EXPECT_GE(table.RowCount(), 3) << entry.path();
        for (int row = 0; row < table.RowCount(); ++row)
            for (int col = 0; col <= table.ColCount(); ++col)
                EXPECT_EQ(table.Cells(col, row).find_first_of("\r\n"), std::string_view::npos);
    }
}

// Files whose lines and fields are far from the usual: the table finds every
// line and field in place, however many there are and however long.
struct ShapeCase {
    const char* name;
    std::string file;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Lengths run from 0 to `longest`, and about one character in four is a semicolon. A line ended by
// CR and followed by an empty one ended by LF makes a single CR LF, so the text can have fewer
// rows than `lines`; the test takes the count from referenceRows().
std::string randomLines(int lines, int longest, unsigned seed)
{
    std::mt19937 random(seed);
    const char* const ends[] = {"\r\n", "\r", "\n"};
    std::string text;
    for (int line = 0; line < lines; ++line) {
        const int length = static_cast<int>(random() % static_cast<unsigned>(longest + 1));
        for (int i = 0; i < length; ++i)
            text.push_back(random() % 4 == 0 ? ';' : static_cast<char>('a' + random() % 26));
        text += ends[random() % 3];
    }
    return text;
}

// In linesAroundTheIndexSpans the lines are 1024, 1025, 1025 and 1026 bytes long without their
// ends, and then comes a lone "d" with no line end. In manyEmptyLines the LF after "a;b;" and the
// CR that follows are two line ends, as only CR LF counts as one.
const ShapeCase kShapeCases[] = {
    {"oneLineOfSemicolons", std::string(20000, ';') + "\r\n"},
    {"longFieldsAmongShortOnes",
     "a;" + std::string(5000, 'x') + ";b;;" + std::string(1024, 'y') + ";" + std::string(1023, 'z')
         + "\r\n" + std::string(3000, 'w') + "\r\nc;d\r\n"},
    {"manyEmptyLines", std::string(3000, '\n') + "a;b;\n" + std::string(100, '\r')},
    {"linesAroundTheIndexSpans",
     std::string(1023, 'a') + ";\r\n" + std::string(1024, 'b') + ";\r\n" + std::string(1025, 'c')
         + "\r\n" + std::string(1026, ';') + "\r\nd"},
    {"shortLinesOfEveryEnd", randomLines(5000, 12, 1)},
    {"linesOfEveryLength", randomLines(400, 3000, 2)},
};

class ReadTableShapes : public testing::TestWithParam<ShapeCase> {};

// Each line is read one field past its own last one, where the text must be empty, so a field that
// runs into the next line is noticed. ASSERT ends the test at the first wrong cell, as one
// misplaced line could otherwise report thousands.
TEST_P(ReadTableShapes, EveryCellIsFoundInPlace)
{
    const std::string& file = GetParam().file;
    const Rows rows = fuzz::referenceRows(file);
    CellTable table;
    LoadTableCR(table, file);
    std::size_t width = 0;
    for (const auto& fields : rows)
        width = std::max(width, fields.size());
    ASSERT_EQ(table.ColCount(), std::max<int>(static_cast<int>(width), 1));
    ASSERT_EQ(table.RowCount(), std::max<int>(static_cast<int>(rows.size()), 1) + 1);
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        const auto& fields = rows[row - 1];
        for (int col = 0; col <= static_cast<int>(fields.size()); ++col) {
            const std::string want = col < static_cast<int>(fields.size()) ? fields[col] : "";
            ASSERT_EQ(table.Cells(col, row), want) << "column " << col << ", row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadTableShapes, testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
