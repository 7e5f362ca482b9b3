#include "table/table_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "table/cell_table.h"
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

const WriteCase kWriteCases[] = {
    {"twoRows", 2, {{"a", "b"}, {"c", "d"}}, "a;b;\r\nc;d;\r\n"},
    {"emptyCellBeforeText", 4, {{"a", "", "b", "c"}}, "a;;b;c;\r\n"},
    {"emptyCellsAtTheEnd", 4, {{"a", "b", "", ""}}, "a;b;\r\n"},
    {"emptyRow", 3, {{"", "", ""}}, "\r\n"},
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
    table.SetCells(2, 2, "");   // d;; then nothing
    table.SetCells(1, 3, "");   // g;;
    table.SetCells(2, 3, "i");  // g;;i
    table.SetRowCount(4);       // hides "last"
    table.SetRowCount(5);
    table.SetCells(1, 4, "new");
    table.SetRowCount(6);
    EXPECT_EQ(TableText(table), "a;b;c;\r\nd;\r\ng;;i;\r\nlast;new;\r\n\r\n");
    table.SetRowCount(4);
    EXPECT_EQ(TableText(table), "a;b;c;\r\nd;\r\ng;;i;\r\n");
}

TEST(WriteTableText, AColumnEmptyInEveryRowAtTheRightIsGoneAfterTheNextLoad)
{
    CellTable table;
    fill(table, 5, {{"a", "", "", "d", ""}, {"e"}});
    CellTable again;
    LoadTableCR(again, TableText(table));
    EXPECT_EQ(again.ColCount(), 4);
}

// Whatever the cells hold but ';', CR and LF comes back from either load.
TEST(WriteTableText, RoundTripGivesBackTheCellsAndRowCount)
{
    const Rows rows = {{"\xc0\xe1\xe2", "", "x y", ""}, {}, {"", "", "", "\x01\xff"},
                       {"1", "2", "3", "4"}};
    CellTable table;
    fill(table, 4, rows);
    const std::string text = TableText(table);
    for (auto load : {&LoadTableCR, &LoadTableLF}) {
        CellTable again;
        load(again, text);
        EXPECT_EQ(again.RowCount(), table.RowCount());
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col = 0; col < table.ColCount(); ++col)
                EXPECT_EQ(again.Cells(col, row), table.Cells(col, row));
        EXPECT_EQ(TableText(again), text);
    }
}

TEST(WriteTableText, TheSampleTablesComeBackByteForByte)
{
    for (const auto& entry : std::filesystem::directory_iterator(VT_EXAMPLES_DIR)) {
        const std::string bytes = test::readBytes(entry.path().string());
        CellTable table;
        ReadTableCR(table, entry.path().string());
        EXPECT_EQ(TableText(table), bytes) << entry.path();
    }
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
    table.SetRowCount(1);
    WriteTable(table, dir.file("TSuns.txt"), dir.file("TSuns.txt.old"), false);
    EXPECT_EQ(test::readBytes(dir.file("TSuns.txt")), "");
}

}  // namespace
}  // namespace vt
