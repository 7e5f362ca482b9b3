/*
 * Checks how a CellTable becomes text and how that text reaches the disk. TableText() is compared
 * with expected bytes for tables filled cell by cell, for loaded tables left alone and for loaded
 * tables with some rows edited; several tests load the result again to see that nothing was lost.
 * WriteTable() is then run in a temporary folder, to see which cells it refuses, when it makes a
 * backup and what the files hold afterwards.
 */
#include "table/table_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "temp_dir.h"

namespace vt {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A table of `colCount` columns whose data rows are `rows`.
void fill(CellTable& table, int colCount, const Rows& rows)
{
    table.ClearTable();
    table.SetColCount(colCount);
    // One row more than the data, as row 0 is the header, which is not written: rows[0] goes into
    // grid row 1. A row may hold more cells than colCount; they are set all the same, and the
    // writer has to leave them out.
    table.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table.SetCells(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
}

struct WriteCase {
    const char* name;
    int colCount;
    Rows rows;
    std::string text;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// In a filled row each cell up to the last non-empty one is followed by ';', and the empty ones
// after it are left out: {"a", "", "b", "c"} gives "a;;b;c;" and {"a", "b", "", ""} gives "a;b;".
// An empty row still has its CR LF, except when it is the only data row, where the text is empty.
// TableText() lets separators inside cells through, as the last case shows; refusing them is left
// to WriteTable().
const WriteCase kWriteCases[] = {
    {"twoRows", 2, {{"a", "b"}, {"c", "d"}}, "a;b;\r\nc;d;\r\n"},
    {"emptyCellBeforeText", 4, {{"a", "", "b", "c"}}, "a;;b;c;\r\n"},
    {"emptyCellsAtTheEnd", 4, {{"a", "b", "", ""}}, "a;b;\r\n"},
    {"emptyRow", 3, {{"x"}, {"", "", ""}}, "x;\r\n\r\n"},
    {"onlyAnEmptyRow", 3, {{"", "", ""}}, ""},
    {"emptyCellBeforeTextThenEmpty", 3, {{"c", "", "d"}}, "c;;d;\r\n"},
    {"twoEmptyCellsBeforeText", 3, {{"", "", "x"}}, ";;x;\r\n"},
    {"noDataRow", 2, {}, ""},
    {"cellsOutsideTheColumnsAreNotWritten", 2, {{"a", "b", "hidden"}}, "a;b;\r\n"},
    {"bytesCopiedUnchanged", 2, {{"x;y", "1\r\n2"}}, "x;y;1\r\n2;\r\n"},
};

class WriteTableText : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteTableText, FollowsTheFormat)
{
    CellTable table;
    fill(table, GetParam().colCount, GetParam().rows);
    EXPECT_EQ(TableText(table), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Tables, WriteTableText, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteTableText, LoadedRowsEditedRowsAndHiddenRowsTogether)
{
    CellTable table;
    LoadTableCR(table, "a;b;c;\r\nd;;f;\r\ng;h;\r\nlast;\r\n");
    // An edited row that came from a text keeps its number of fields: emptying f gives "d;;;", not
    // the "d;" that a filled row would get.
    table.SetCells(2, 2, "");   // d;; and its third field, now empty
    table.SetCells(1, 3, "");   // g;;
    table.SetCells(2, 3, "i");  // g;;i
    // Lowering the row count only hides the row. Raised again, it still has "last" in column 0,
    // and the edit of column 1 makes it "last;new;".
    table.SetRowCount(4);       // hides "last"
    table.SetRowCount(5);
    table.SetCells(1, 4, "new");
    // Adds row 5, which has no cells set and is written as a bare CR LF.
    table.SetRowCount(6);
    EXPECT_EQ(TableText(table), "a;b;c;\r\nd;;;\r\ng;;i;\r\nlast;new;\r\n\r\n");
    table.SetRowCount(4);
    EXPECT_EQ(TableText(table), "a;b;c;\r\nd;;;\r\ng;;i;\r\n");
}

TEST(WriteTableText, AColumnEmptyInEveryRowAtTheRightIsGoneAfterTheNextLoad)
{
    CellTable table;
    // The text is "a;;;d;" and "e;", each with CR LF. The fifth column leaves no trace in it, so
    // the load counts the 4 fields of the widest line.
    fill(table, 5, {{"a", "", "", "d", ""}, {"e"}});
    CellTable again;
    LoadTableCR(again, TableText(table));
    EXPECT_EQ(again.ColCount(), 4);
}

// Whatever the cells hold but ';', CR and LF comes back from either load.
TEST(WriteTableText, RoundTripGivesBackTheCellsAndRowCount)
{
    // Covers an empty row between others, a row with text only in its last column, and a full row
    // that keeps the table 4 columns wide after the load.
    const Rows rows = {{"\xc0\xe1\xe2", "", "x y", ""}, {}, {"", "", "", "\x01\xff"},
                       {"1", "2", "3", "4"}};
    CellTable table;
    fill(table, 4, rows);
    const std::string text = TableText(table);
    for (auto load : {&LoadTableCR, &LoadTableLF}) {
        CellTable again;
        load(again, text);
        EXPECT_EQ(again.RowCount(), table.RowCount());
        // Starts at 1, since the header row is not part of the text.
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col = 0; col < table.ColCount(); ++col)
                EXPECT_EQ(again.Cells(col, row), table.Cells(col, row));
        EXPECT_EQ(TableText(again), text);
    }
}

TEST(WriteTableText, TheSampleTablesComeBackByteForByte)
{
    // Each entry of the folder is taken for a table, so a sample added there has to be one that
    // loading and writing leave unchanged. The build has to define VT_EXAMPLES_DIR.
    for (const auto& entry : std::filesystem::directory_iterator(VT_EXAMPLES_DIR)) {
        const std::string bytes = test::readBytes(entry.path().string());
        CellTable table;
        ReadTableCR(table, entry.path().string());
        EXPECT_EQ(TableText(table), bytes) << entry.path();
    }
}

// A table that nobody edited is saved as the bytes it was loaded from, when
// its lines all end in CR LF, whatever they hold.
struct UntouchedCase {
    const char* name;
    std::string file;
};

void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << c.name; }

std::string everyByteButSeparators()
{
    std::string bytes;
    // b is an int so that it can reach 256 and end the loop. The result has 253 bytes, the zero
    // byte among them, at which a std::string made from a plain literal would end.
    for (int b = 0; b < 256; ++b)
        if (b != ';' && b != '\r' && b != '\n')
            bytes.push_back(static_cast<char>(b));
    return bytes;
}

// The cells alone cannot give these lines back: "a;b" and "a;b;" hold the same two cells, yet each
// has to return in its own form. A filled row would be written as "a;b;", and "a;;" would shrink
// to "a;".
const UntouchedCase kUntouchedCases[] = {
    {"emptyFieldsAtTheEndOfLines", "a;;\r\n;;\r\nb;\r\n;\r\n"},
    {"lastFieldsWithoutSemicolon", "a;b\r\nc\r\n;x\r\nd;e;\r\n"},
    {"emptyLines", "\r\n\r\na;\r\n\r\n"},
    {"unevenWidths", "a;;;;\r\nb;c;\r\n;;;;;;;;;;\r\n"},
    {"everyByte", everyByteButSeparators() + ";" + everyByteButSeparators() + "\r\n"},
    {"oneEmptyLine", "\r\n"},
    {"noLine", ""},
};

class UntouchedTable : public testing::TestWithParam<UntouchedCase> {};

TEST_P(UntouchedTable, IsWrittenBackByteForByte)
{
    for (auto load : {&LoadTableCR, &LoadTableLF}) {
        CellTable table;
        load(table, GetParam().file);
        EXPECT_EQ(TableText(table), GetParam().file);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, UntouchedTable, testing::ValuesIn(kUntouchedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteTableText, OnlyTheEditedRowChanges)
{
    CellTable table;
    LoadTableCR(table, "a;;\r\nb;c\r\nd;;\r\n");
    // Row 2 is built anew and gains the ';' after its last cell, "b;c" becoming "B;c;", while the
    // rows beside it keep their text.
    table.SetCells(0, 2, "B");
    EXPECT_EQ(TableText(table), "a;;\r\nB;c;\r\nd;;\r\n");
}

// A ';', CR or LF in a cell would shift or split its row in the file.
struct UnwritableCase {
    const char* name;
    int col;
    int row;
    std::string text;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

const UnwritableCase kUnwritableCases[] = {
    {"semicolon", 1, 2, "x;y"},
    {"crLf", 0, 1, "x\r\ny"},
    {"lf", 2, 3, "\n"},
    {"cr", 0, 3, "x\r"},
};

class UnwritableCell : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableCell, IsRefusedBeforeAnyFileIsTouched)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "old;\r\n");
    CellTable table;
    LoadTableCR(table, "a;b;c;\r\nd;e;f;\r\ng;h;i;\r\n");
    table.SetCells(GetParam().col, GetParam().row, GetParam().text);
    try {
        WriteTable(table, file, file + ".old", true);
        // Reached only if WriteTable() returns; FAIL() then leaves the test at once.
        FAIL() << "no failure";
    } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        // The message counts as the grid does, rows from 1 and columns from 0: the semicolon case
        // has to name row 2 and column 1.
        const std::string where = "строке " + std::to_string(GetParam().row) + ", столбце "
                                  + std::to_string(GetParam().col);
        EXPECT_NE(message.find(where), std::string::npos) << message;
    }
    EXPECT_EQ(test::readBytes(file), "old;\r\n");
    EXPECT_FALSE(std::filesystem::exists(file + ".old"));
    // The table file has to be the only entry: a temporary file left behind would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Cells, UnwritableCell, testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteTable, SeparatorsOutsideTheWrittenCellsAreNoHindrance)
{
    test::TempDir dir;
    CellTable table;
    LoadTableCR(table, "a;b;\r\n");
    // RowCount and ColCount are both 2 here, so only row 1 with columns 0 and 1 is written. A
    // separator in a cell that never reaches the file cannot shift a row and must not raise the
    // error.
    table.SetCells(0, 0, "head;er");  // the header row
    table.SetCells(2, 1, "x;y");      // beyond ColCount
    table.SetCells(0, 2, "\r\n");     // beyond RowCount
    WriteTable(table, dir.file("TShips.txt"), dir.file("TShips.txt.old"), false);
    EXPECT_EQ(test::readBytes(dir.file("TShips.txt")), "a;b;\r\n");
}

TEST(WriteTable, BacksUpOnceAndNeverOverwritesTheBackup)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    const std::string backup = dir.file("TShips.txt.old");
    test::writeBytes(file, "original;\r\n");
    CellTable table;
    fill(table, 1, {{"first"}});

    WriteTable(table, file, backup, true);
    EXPECT_EQ(test::readBytes(file), "first;\r\n");
    EXPECT_EQ(test::readBytes(backup), "original;\r\n");

    // The second save finds a backup already there. Copying again would replace the original table
    // by "first;", the result of the first save.
    fill(table, 1, {{"second"}});
    WriteTable(table, file, backup, true);
    EXPECT_EQ(test::readBytes(file), "second;\r\n");
    EXPECT_EQ(test::readBytes(backup), "original;\r\n");
}

TEST(WriteTable, NoBackupWithoutTheFlagOrWithoutATableFile)
{
    test::TempDir dir;
    CellTable table;
    fill(table, 1, {{"x"}});

    // The flag is off here although there is a file to back up; further down it is on, but
    // TGates.txt does not exist yet.
    test::writeBytes(dir.file("TLaser.txt"), "old;\r\n");
    WriteTable(table, dir.file("TLaser.txt"), dir.file("TLaser.txt.old"), false);
    EXPECT_FALSE(std::filesystem::exists(dir.file("TLaser.txt.old")));

    WriteTable(table, dir.file("TGates.txt"), dir.file("TGates.txt.old"), true);
    EXPECT_EQ(test::readBytes(dir.file("TGates.txt")), "x;\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("TGates.txt.old")));
}

TEST(WriteTable, NoDataRowWritesAnEmptyFile)
{
    test::TempDir dir;
    test::writeBytes(dir.file("TSuns.txt"), "sun;\r\n");
    CellTable table;
    // Only the header row is left, so the old "sun;" has to give way to an empty file rather than
    // stay.
    table.SetRowCount(1);
    WriteTable(table, dir.file("TSuns.txt"), dir.file("TSuns.txt.old"), false);
    EXPECT_EQ(test::readBytes(dir.file("TSuns.txt")), "");
}

}  // namespace
}  // namespace vt
