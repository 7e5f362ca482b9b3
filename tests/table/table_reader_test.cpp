#include "table/table_reader.h"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/errors.h"
#include "temp_dir.h"

namespace vt {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string file;
    int width;  // what CountColumns gives
    Rows rows;  // data rows 1.., columns not listed are empty
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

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

    EXPECT_EQ(countColumnsOf(GetParam().file), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadTable, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(ReadTable, AHeaderLostToTheRowButtonsComesBack)
{
    CellTable table;
    table.SetRowCount(1);
    ASSERT_EQ(table.FixedRows(), 0);
    LoadTableLF(table, "a;\r\n");
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.RowCount(), 2);
}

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
    EXPECT_EQ(CountColumns(dir.file("no/such/folder/TShips.txt")), 0);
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

// A file that exists but cannot be read must never pass for an empty table.
TEST(ReadTableFile, AnUnreadableFileLeavesTheEmptyTableAndIsReported)
{
    test::TempDir dir;
    const std::string folderInTheWay = dir.file("TShips.txt");
    std::filesystem::create_directory(folderInTheWay);

    const std::string locked = dir.file("TLaser.txt");
    test::writeBytes(locked, "a;\r\n");
    const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // as another editor writing it would

    for (const std::string& path : {folderInTheWay, locked}) {
        for (auto load : {&ReadTableCR, &ReadTableLF}) {
            CellTable table;
            LoadTableCR(table, "old;\r\n");
            try {
                load(table, path);
                ADD_FAILURE() << "no failure for " << path;
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
            EXPECT_EQ(table.RowCount(), 2);
            EXPECT_EQ(table.Cells(0, 1), "");
            EXPECT_EQ(table.Cells(0, 0), "0");
        }
    }
    ::close(holder);
}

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

}  // namespace
}  // namespace vt
