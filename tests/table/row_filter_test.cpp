// The rows a filter keeps, the mapping of a filtered view's rows to the
// table's as rows go in and out, and deleting the selected rows of such a
// view as one step.

#include "table/row_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/shown_rows.h"
#include "table/table_edits.h"
#include "table/table_reader.h"

namespace vt {
namespace {

struct FilterCase {
    const char* name;
    std::vector<std::string> texts;
    std::vector<int> rows;
    int firstColumn = 0;  // the column of the first text
};

class Filtering : public testing::TestWithParam<FilterCase> {};

// Rows 1..5 of a table of ships; row 0 is the header and never kept.
TEST_P(Filtering, KeepsTheRowsThatHoldEveryText)
{
    CellTable table;
    LoadTableCR(table,
                "ship_1;Laser;10;\r\n"
                "ship_2;\xc3\xe0\xf0\xef\xf3\xed;20;\r\n"  // Гарпун
                "dock;laser x;;\r\n"
                "ship_4;LASER;30;\r\n"
                "ship_5;;10;\r\n");
    EXPECT_EQ(RowFilter(GetParam().texts, GetParam().firstColumn).matchingRows(table), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Filtering,
    testing::Values(FilterCase{"nothing_asked", {}, {1, 2, 3, 4, 5}},
                    FilterCase{"empty_texts_ask_nothing", {"", ""}, {1, 2, 3, 4, 5}},
                    FilterCase{"contains", {"ship"}, {1, 2, 4, 5}},
                    FilterCase{"either_case", {"", "laser"}, {1, 3, 4}},
                    FilterCase{"cyrillic_either_case", {"", "\xe3\xc0\xd0"}, {2}},  // гАР
                    FilterCase{"every_column_at_once", {"ship", "laser", "1"}, {1}},
                    FilterCase{"whole_cell", {"", "=laser"}, {1, 4}},
                    FilterCase{"whole_empty_cell", {"", "", "="}, {3}},
                    FilterCase{"no_row", {"nothing"}, {}},
                    FilterCase{"texts_from_a_later_column", {"laser", "1"}, {1}, 1},
                    FilterCase{"whole_empty_cell_from_a_later_column", {"="}, {3}, 2}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

std::vector<int> rowsOf(const ShownRows& shown)
{
    std::vector<int> rows;
    for (int i = 0; i < shown.size(); ++i)
        rows.push_back(shown.at(i));
    return rows;
}

TEST(ShownRows, FollowsRowsGoingInAndOut)
{
    ShownRows shown({2, 5, 9});
    EXPECT_EQ(shown.viewRowOf(5), 1);
    EXPECT_EQ(shown.viewRowOf(4), -1);
    EXPECT_EQ(shown.firstAtOrBelow(6), 2);

    // Rows put in are shown, and the rows below move down.
    shown.insert(5, 2);
    EXPECT_EQ(rowsOf(shown), (std::vector<int>{2, 5, 6, 7, 11}));
    // Rows taken out, shown or not, take their view rows with them.
    shown.remove(4, 3);
    EXPECT_EQ(rowsOf(shown), (std::vector<int>{2, 4, 8}));
    shown.remove(3, 1);  // a hidden row: the rows below only move up
    EXPECT_EQ(rowsOf(shown), (std::vector<int>{2, 3, 7}));
}

TEST(TableEdits, RemovesRunsOfRowsAsOneStep)
{
    CellTable table;
    LoadTableCR(table, "a;\r\nb;\r\nc;\r\nd;\r\ne;\r\n");
    TableEdits edits(table);
    edits.loaded();
    const auto column = [&] {
        std::string cells;
        for (int row = 1; row < table.RowCount(); ++row)
            cells += std::string(table.Cells(0, row));
        return cells;
    };
    edits.removeRowRuns({{1, 1}, {3, 2}});
    EXPECT_EQ(column(), "be");
    EXPECT_EQ(edits.history().undoDescription(), "удаление строк (3)");
    edits.undo();
    EXPECT_EQ(column(), "abcde");
    EXPECT_FALSE(edits.modified());
    edits.redo();
    EXPECT_EQ(column(), "be");
}

}  // namespace
}  // namespace vt
