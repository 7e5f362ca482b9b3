// The check of a table for cells that break their column's pattern: what each
// rule flags and with what reason, what it must leave alone, and that edits
// judged row by row end where a new check of the whole table does.

#include "table/table_lint.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/table_reader.h"

namespace vt {
namespace {

// Lines read "5:1: reason", row before column, though SetCells and findingAt take the column
// first. They keep the order of findings(), so comparing two results compares that order too.
std::vector<std::string> describe(const TableLint& lint)
{
    std::vector<std::string> lines;
    for (const LintFinding& f : lint.findings())
        lines.push_back(std::to_string(f.row) + ":" + std::to_string(f.col) + ": " + f.reason);
    return lines;
}

std::vector<std::string> lintText(const std::string& text)
{
    CellTable table;
    LoadTableCR(table, text);
    return describe(TableLint(table));
}

// A table of three fields a line: a unique name, then `values` one a line,
// then a text, under a heading line of two fields.
std::string withColumn(const std::vector<std::string>& values)
{
    // The heading takes row 1, as row 0 holds the column numbers, so values[i] lands in row i + 2.
    // In the first case below "12,5" is values[3], hence the finding at 5:1. Numbered names keep
    // column 0 free of repeats, which would add findings of their own.
    std::string text = "1;3;\r\n";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += "item_" + std::to_string(i) + ";" + values[i] + ";text;\r\n";
    return text;
}

// Serves both suites; LeavesAlone gives an empty `expected`. The name ends up in the name of the
// test, so it must be letters and digits and unique within its suite.
struct LintCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

class Flags : public testing::TestWithParam<LintCase> {};

TEST_P(Flags, TheCellsThatBreakTheirColumn)
{
    EXPECT_EQ(lintText(GetParam().text), GetParam().expected);
}

// Without a heading line names[i] is in row i + 1, so "ship_2" at indexes 1 and 4 is reported in
// rows 2 and 5.
std::string ids(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + ";5;\r\n";
    return text;
}

// Integer columns with two slips have twenty values, those with one have ten. "1\xCE" "0" is split
// because a hex escape takes in the hex digits that follow it, so the 0 would join it. The cell
// with a NUL is given its length, as a plain literal would be cut at the NUL. A repeated name is
// reported in both rows, each reason naming the other row.
INSTANTIATE_TEST_SUITE_P(
    TableLint, Flags,
    testing::Values(
        LintCase{"decimalCommaAmongIntegers",
                 withColumn({"10", "20", "30", "12,5", "50", "60", "70", "80", "90", "100"}),
                 {"5:1: в столбце 1 целые числа, здесь «12,5» (запятая вместо точки)"}},
        LintCase{"cyrillicOAmongIntegers",
                 withColumn({"10", "20", "1\xCE" "0", "40", "50", "60", "70", "80", "90", "100"}),
                 {"4:1: в столбце 1 целые числа, здесь «1О0» (кириллическая буква «О», а не цифра 0)"}},
        LintCase{"latinLAmongIntegers",
                 withColumn({"l5", "20", "30", "40", "50", "60", "70", "80", "90", "100"}),
                 {"2:1: в столбце 1 целые числа, здесь «l5» (латинская буква «l», а не цифра 1)"}},
        LintCase{"cyrillicZeAmongIntegers",
                 withColumn({"10", "20", "30", "40", "5\xC7", "60", "70", "80", "90", "100"}),
                 {"6:1: в столбце 1 целые числа, здесь «5З» (кириллическая буква «З», а не цифра 3)"}},
        LintCase{"spacesAroundAnInteger",
                 withColumn({"10", " 20", "30", "40 ", "50", "60", "70", "80", "90", "100", "110", "120", "130", "140", "150", "160", "170", "180", "190", "200"}),
                 {"3:1: в столбце 1 целые числа, здесь « 20» (пробел в начале)",
                  "5:1: в столбце 1 целые числа, здесь «40 » (пробел в конце)"}},
        LintCase{"aDecimalAmongIntegers",
                 withColumn({"10", "20", "30", "12.5", "50", "60", "70", "80", "90", "100"}),
                 {"5:1: в столбце 1 целые числа, здесь «12.5»"}},
        LintCase{"commaAmongDecimals",
                 withColumn({"1.5", "2.25", "3", "-0.5", "12,5", "7.75", "8.5", "9.5", "10", "11.5"}),
                 {"6:1: в столбце 1 числа с точкой, здесь «12,5» (запятая вместо точки)"}},
        LintCase{"wordAmongDecimals",
                 withColumn({"1.5", "2.25", "n/a", "0.5", ".75", "7.", "8.5", "9.5", "10", "11.5"}),
                 {"4:1: в столбце 1 числа с точкой, здесь «n/a»"}},
        LintCase{"spaceInATextColumn",
                 withColumn({"alpha", "beta", "gamma", "delta ", "epsilon", "zeta", "eta", "theta", "iota", "kappa"}),
                 {"5:1: в столбце 1 нет пробелов по краям, здесь «delta » (пробел в конце)"}},
        LintCase{"sameNameTwice",
                 ids({"ship_1", "ship_2", "ship_3", "ship_4", "ship_2", "ship_6"}),
                 {"2:0: в столбце 0 значения не повторяются, а «ship_2» есть и в строке 5",
                  "5:0: в столбце 0 значения не повторяются, а «ship_2» есть и в строке 2"}},
        LintCase{"tabAndNulQuotedVisibly",
                 withColumn({"10", "20", "30", "4\t0", "50", std::string("6\0", 2), "70", "80", "90", "100", "110", "120", "130", "140", "150", "160", "170", "180", "190", "200"}),
                 {"5:1: в столбце 1 целые числа, здесь «4\\t0»", "7:1: в столбце 1 целые числа, здесь «6\\0»"}}),
    [](const testing::TestParamInfo<LintCase>& info) { return info.param.name; });

class LeavesAlone : public testing::TestWithParam<LintCase> {};

TEST_P(LeavesAlone, ColumnsThatHaveNoTypo)
{
    EXPECT_EQ(lintText(GetParam().text), std::vector<std::string>());
}

// The first `slips` of a hundred integers get a decimal comma: with 6 these are "0,5" to "5,5".
// The case with 6 and the test with 5 hold the limit from both sides.
std::string manyIntegersWith(int slips)
{
    std::vector<std::string> values;
    for (int i = 0; i < 100; ++i)
        values.push_back(i < slips ? std::to_string(i) + ",5" : std::to_string(i));
    return withColumn(values);
}

// Some cases differ little from a flagged one. In rowsOfAnotherShape the "x" is under five
// integers, but its line has one field where the others have two. In tooFewFilledToTell only three
// cells are filled. Whole numbers fit a column of decimals, while a decimal breaks a column of
// integers.
INSTANTIATE_TEST_SUITE_P(
    TableLint, LeavesAlone,
    testing::Values(
        // Were the heading judged, "x" would break the column of integers.
        LintCase{"headingLineOfAnotherShape", "x;\r\n1;1;\r\n2;2;\r\n3;3;\r\n4;4;\r\n5;5;\r\n", {}},
        LintCase{"rowsOfAnotherShape", "10;a;\r\n20;b;\r\n30;c;\r\n40;d;\r\n50;e;\r\nx;\r\n", {}},
        LintCase{"textColumn", withColumn({"alpha", "12", "beta", "7", "gamma", "x y"}), {}},
        LintCase{"emptyCellsAmongIntegers", withColumn({"10", "", "30", "", "50", "60", "70"}), {}},
        LintCase{"negativeNumbers", withColumn({"-10", "20", "-30", "40", "50", "-0"}), {}},
        LintCase{"integersAmongDecimals", withColumn({"1.5", "2", "3", "0.5", "12", "7.75"}), {}},
        LintCase{"tooFewFilledToTell", withColumn({"10", "20", "x", "", "", ""}), {}},
        LintCase{"tooManySlipsToBeTypos", manyIntegersWith(6), {}},
        LintCase{"spacesThroughoutAColumn", withColumn({"a ", "b ", "c ", "d ", "e ", "f "}), {}},
        LintCase{"firstColumnThatRepeats", ids({"a", "a", "b", "b", "c", "c", "d", "d"}), {}},
        LintCase{"emptyTable", "", {}}),
    [](const testing::TestParamInfo<LintCase>& info) { return info.param.name; });

// Five slips are all told, a sixth silences the column. This is no plain share: six in a hundred
// is less than the one in ten flagged above.
TEST(TableLint, AtMostAFewSlipsOfAColumnAreTold)
{
    EXPECT_EQ(lintText(manyIntegersWith(5)).size(), 5u);
}

// Positions go in as (col, row); an index into findings() comes out, or -1 for none. The starting
// cell itself is passed over: next after row 3 is index 1, next after row 5 goes round to 0, and
// previous before row 3 goes round to 1.
TEST(TableLint, StepsThroughFindingsGoingRound)
{
    CellTable table;
    LoadTableCR(table, withColumn({"10", "2,0", "30", "4,0", "50", "60", "70", "80", "90", "100", "110", "120", "130", "140", "150", "160", "170", "180", "190", "200"}));
    const TableLint lint(table);
    ASSERT_EQ(lint.findings().size(), 2u);  // rows 3 and 5, column 1
    EXPECT_EQ(lint.findingAt(1, 3), 0);
    EXPECT_EQ(lint.findingAt(0, 3), -1);
    EXPECT_EQ(lint.nextAfter(0, 1), 0);
    EXPECT_EQ(lint.nextAfter(1, 3), 1);
    EXPECT_EQ(lint.nextAfter(1, 5), 0);
    EXPECT_EQ(lint.previousBefore(1, 5), 0);
    EXPECT_EQ(lint.previousBefore(1, 3), 1);
    EXPECT_EQ(TableLint().nextAfter(0, 1), -1);
}

// The cell is set first and its row handed over after, because rowsChanged() judges what the table
// holds by then. The three steps cover a finding whose reason changes, one that goes away and one
// that appears in another row.
TEST(TableLint, FollowsAnEditOfTheFlaggedCell)
{
    CellTable table;
    LoadTableCR(table, withColumn({"10", "20", "30", "12,5", "50", "60", "70", "80", "90", "100"}));
    TableLint lint(table);
    ASSERT_EQ(lint.findings().size(), 1u);
    table.SetCells(1, 5, "12,6");
    lint.rowsChanged(table, {5});
    EXPECT_EQ(describe(lint), std::vector<std::string>{"5:1: в столбце 1 целые числа, здесь «12,6» (запятая вместо точки)"});
    table.SetCells(1, 5, "13");
    lint.rowsChanged(table, {5});
    EXPECT_TRUE(lint.findings().empty());
    table.SetCells(1, 2, "1O");
    lint.rowsChanged(table, {2});
    EXPECT_EQ(describe(lint), std::vector<std::string>{"2:1: в столбце 1 целые числа, здесь «1O» (латинская буква «O», а не цифра 0)"});
}

// Random edits of cells, followed row by row, end where a check of the whole
// table ends: new numbers, slips, names made the same, rows emptied,
// and rows added, which have fewer fields until they are filled in.
TEST(TableLint, EditsFollowedRowByRowMatchAWholeCheck)
{
    std::string text = "1;4;\r\n";
    for (int i = 0; i < 40; ++i)
        text += "id" + std::to_string(i) + ";" + std::to_string(i * 3) + ";" + std::to_string(i) + ".5;name" +
                std::to_string(i) + ";\r\n";
    CellTable table;
    LoadTableCR(table, text);
    TableLint lint(table);
    // A fixed seed gives mt19937 the same sequence on every platform, so the step in the failure
    // message is enough to find the edit again.
    std::mt19937 random(11);
    const std::vector<std::string> texts = {"7", "7,5", "1\xCE", " 8", "2.5", "", "id3", "id4", "word", "x ", "-4"};
    for (int step = 0; step < 600; ++step) {
        const int row = 1 + static_cast<int>(random() % static_cast<unsigned>(table.RowCount() - 1));
        // True at steps 96, 193, 290, 387, 484 and 581. The row count goes up first, so the new
        // row is then RowCount() - 1.
        if (step % 97 == 96) {
            table.SetRowCount(table.RowCount() + 1);
            table.SetCells(0, table.RowCount() - 1, "id" + std::to_string(step));
            lint.rowsChanged(table, {table.RowCount() - 1});
        } else {
            const int col = static_cast<int>(random() % 4);
            table.SetCells(col, row, texts[random() % texts.size()]);
            lint.rowsChanged(table, {row});
        }
        // Compared after each step, since a later edit could hide an earlier difference; ASSERT
        // stops at the first step that differs.
        ASSERT_EQ(describe(lint), describe(TableLint(table))) << "after step " << step;
    }
}

}  // namespace
}  // namespace vt
