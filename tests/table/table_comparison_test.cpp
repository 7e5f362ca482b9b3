// The differences between a shown table and an earlier version of its file:
// how rows are paired, what each difference holds and the order F7 walks.

#include "table/table_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/file_text.h"
#include "table/table_reader.h"

namespace vt {
namespace {

// One line per difference: "cell C,R old>new", "added R text", "deleted
// before R text".
std::vector<std::string> describe(const TableComparison& comparison)
{
    std::vector<std::string> lines;
    for (const TableDifference& d : comparison.differences()) {
        // The fields that count depend on the kind: a changed cell uses its column, row and both
        // texts, an added row its new text, and a deleted row its old text. A deleted row has no
        // place in the shown table, so its row number is that of the shown row it would stand
        // before.
        switch (d.kind) {
        case TableDifference::Kind::ChangedCell:
            lines.push_back("cell " + std::to_string(d.col) + "," + std::to_string(d.row) + " " + d.oldText
                            + ">" + d.newText);
            break;
        case TableDifference::Kind::AddedRow:
            lines.push_back("added " + std::to_string(d.row) + " " + d.newText);
            break;
        case TableDifference::Kind::DeletedRow:
            lines.push_back("deleted before " + std::to_string(d.row) + " " + d.oldText);
            break;
        }
    }
    return lines;
}

// Builds the comparison from scratch: the second text is loaded into a table as the shown state,
// while the first stays file text, the earlier version. Swapping the arguments would turn added
// rows into deleted ones.
std::vector<std::string> compareTexts(const std::string& original, const std::string& shown)
{
    CellTable table;
    LoadTableCR(table, shown);
    return describe(TableComparison(table, FileText(original)));
}

// The name becomes part of the generated test's name, so it must be unique and hold just letters,
// digits and underscores.
struct PairingCase {
    const char* name;
    std::string original;
    std::string shown;
    std::vector<std::string> expected;
};

class Pairing : public testing::TestWithParam<PairingCase> {};

TEST_P(Pairing, FindsTheDifferences)
{
    // The lists are compared whole, so the order of the differences is checked as well as their
    // content. In deleted_row_before_a_changed_one both differences are at row 2, and the deletion
    // must come first.
    EXPECT_EQ(compareTexts(GetParam().original, GetParam().shown), GetParam().expected);
}

// Columns count from 0, but data rows count from 1, as row 0 is the header. Positions refer to the
// shown table, not the original: in moved_and_changed_row the row "b" stood second in the file and
// is shown first, so its change is "cell 1,1 2>5". A row deleted at the end gets the number one
// past the last shown row.
INSTANTIATE_TEST_SUITE_P(
    Tables, Pairing,
    testing::Values(
        PairingCase{"identical", "a;1;\r\nb;2;\r\n", "a;1;\r\nb;2;\r\n", {}},
        PairingCase{"changed_cells", "a;1;x;\r\nb;2;y;\r\n", "a;1;z;\r\nb;3;y;\r\n",
                    {"cell 2,1 x>z", "cell 1,2 2>3"}},
        PairingCase{"inserted_in_the_middle_by_key", "a;1;\r\nb;2;\r\nc;3;\r\n", "a;1;\r\nn;9;\r\nb;2;\r\nc;3;\r\n",
                    {"added 2 n;9;"}},
        PairingCase{"deleted_from_the_middle_by_key", "a;1;\r\nb;2;\r\nc;3;\r\n", "a;1;\r\nc;3;\r\n",
                    {"deleted before 2 b;2;"}},
        PairingCase{"deleted_at_the_end", "a;1;\r\nb;2;\r\n", "a;1;\r\n", {"deleted before 2 b;2;"}},
        PairingCase{"moved_row_is_no_change", "a;1;\r\nb;2;\r\nc;3;\r\n", "c;3;\r\na;1;\r\nb;2;\r\n", {}},
        PairingCase{"moved_and_changed_row", "a;1;\r\nb;2;\r\n", "b;5;\r\na;1;\r\n", {"cell 1,1 2>5"}},
        // Without unique identifiers, rows pair in order between rows of
        // unique text: one inserted row is still one added row.
        PairingCase{"inserted_without_identifiers", ";1;\r\n;2;\r\n;3;\r\n;4;\r\n", ";1;\r\n;2;\r\n;9;\r\n;3;\r\n;4;\r\n",
                    {"added 3 ;9;"}},
        PairingCase{"repeated_identifiers_pair_by_position", "x;1;\r\nx;2;\r\n", "x;1;\r\nx;5;\r\n",
                    {"cell 1,2 2>5"}},
        PairingCase{"changed_between_unchanged_without_identifiers", ";1;\r\n;2;\r\n;3;\r\n", ";1;\r\n;7;\r\n;3;\r\n",
                    {"cell 1,2 2>7"}},
        PairingCase{"wider_and_narrower_rows", "a;1;2;\r\nb;\r\n", "a;1;\r\nb;;3;\r\n",
                    {"cell 2,1 2>", "cell 2,2 >3"}},
        PairingCase{"every_row_new", "a;\r\n", "b;\r\nc;\r\n", {"cell 0,1 a>b", "added 2 c;"}},
        PairingCase{"no_original", "", "a;\r\n", {"added 1 a;"}},
        // Rows left over in different stretches are not paired with each other.
        PairingCase{"inserted_and_deleted_apart", "a;1;\r\nb;2;\r\nc;3;\r\nd;4;\r\n",
                    ";9;\r\na;1;\r\nb;2;\r\nd;4;\r\n", {"added 1 ;9;", "deleted before 4 c;3;"}},
        PairingCase{"renamed_identifier_is_a_changed_cell", "a;1;\r\nb;2;\r\nc;3;\r\n",
                    "a;1;\r\nB;2;\r\nc;3;\r\n", {"cell 0,2 b>B"}},
        PairingCase{"deleted_row_before_a_changed_one", "a;1;\r\nb;2;\r\nc;3;\r\n", "a;1;\r\nc;4;\r\n",
                    {"deleted before 2 b;2;", "cell 1,2 3>4"}}),
    [](const testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });

TEST(TableComparison, SeesEditsOnTopOfTheLoadedFile)
{
    const std::string file = "a;1;\r\nb;2;\r\n";
    CellTable table;
    LoadTableCR(table, file);
    table.SetCells(1, 2, "7");
    table.SetCells(1, 1, "x");
    table.SetCells(1, 1, "1");  // back to what the file holds
    // RowCount includes the header row: two data rows give 3, so raising it to 4 makes row 3 the
    // new last row, which the next line fills.
    table.SetRowCount(table.RowCount() + 1);
    table.SetCells(0, 3, "c");
    const TableComparison comparison(table, FileText(file));
    EXPECT_EQ(describe(comparison), (std::vector<std::string>{"cell 1,2 2>7", "added 3 c;"}));
    EXPECT_TRUE(comparison.cellChanged(1, 2));
    // A cell counts as changed by its text against the file, not by having been written to.
    EXPECT_FALSE(comparison.cellChanged(1, 1));
    EXPECT_TRUE(comparison.rowAdded(3));
    EXPECT_FALSE(comparison.rowAdded(2));
    EXPECT_EQ(comparison.deletedRowCount(), 0);
}

// Checks that a comparison can be brought up to date for a few edited rows and then equals one
// made from scratch.
TEST(TableComparison, FollowsCellEditsOfRowsPairedByTheirFirstCell)
{
    // "b" was deleted above "c"; "c" and "d" are paired by their first cell.
    const FileText original("a;1;x;\r\nb;2;y;\r\nc;3;z;\r\nd;4;w;\r\n");
    CellTable table;
    LoadTableCR(table, "a;1;x;\r\nc;3;z;\r\nd;9;w;\r\n");
    TableComparison comparison(table, original);
    // The starting state matters: the deletion shifts "c" and "d" up by one, so shown rows 2 and 3
    // belong to file rows 3 and 4. An update that compared equal row numbers would fail here.
    ASSERT_EQ(describe(comparison), (std::vector<std::string>{"deleted before 2 b;2;y;", "cell 1,3 4>9"}));

    // Row 2 gets two changed cells, row 3 goes back to what the file holds.
    table.SetCells(2, 2, "Z");
    table.SetCells(1, 2, "5");
    table.SetCells(1, 3, "4");
    // The rows listed are those of the shown table, and they must cover every row edited since the
    // comparison was made. A true result means the differences were updated in place.
    ASSERT_TRUE(comparison.updateRows(table, original, {2, 3}));
    // A fresh comparison is the reference: the old difference of row 3 must be gone, the two of
    // row 2 must be in column order, and the deletion, which no edit touched, must still be there.
    EXPECT_EQ(describe(comparison), describe(TableComparison(table, original)));
    EXPECT_EQ(describe(comparison),
              (std::vector<std::string>{"deleted before 2 b;2;y;", "cell 1,2 3>5", "cell 2,2 z>Z"}));
    EXPECT_TRUE(comparison.cellChanged(2, 2));
    EXPECT_FALSE(comparison.cellChanged(1, 3));
    // The search goes on strictly after the given cell: index 1 is cell 1,2 itself, so the answer
    // is index 2, cell 2,2.
    EXPECT_EQ(comparison.nextAfter(1, 2), 2);
}

TEST(TableComparison, AnEditThatMayPairRowsAnewIsComparedAgain)
{
    struct Case {
        const char* name;
        std::string shown;
        int col;
        int row;  // the cell edited to "q"; -1: a row added instead
    };
    // "a" occurs twice, so rows 1 and 2 cannot be told apart by their first cell, while "c" in row
    // 3 can. The cases below rely on this mix.
    const std::string file = "a;1;\r\na;2;\r\nc;3;\r\n";
    for (const Case& c : std::vector<Case>{
             {"first cell of a row paired by it", file, 0, 3},
             {"row paired by position", file, 1, 1},
             {"rows added", file, 1, -1},
         }) {
        CellTable table;
        LoadTableCR(table, c.shown);
        TableComparison comparison(table, FileText(file));
        const std::vector<std::string> before = describe(comparison);
        if (c.row < 0)
            table.SetRowCount(table.RowCount() + 1);
        else
            table.SetCells(c.col, c.row, "q");
        // In the added-row case the new row is number 4, and the listed row 3 is unedited. The
        // refusal must therefore come from the changed row count, not from the content of the
        // listed row.
        EXPECT_FALSE(comparison.updateRows(table, FileText(file), {c.row < 0 ? 3 : c.row})) << c.name;
        // A refused update must leave the differences as they were, here an empty list, since the
        // table was loaded from the same text. The caller then has to build a new comparison.
        EXPECT_EQ(describe(comparison), before) << c.name;
    }
}

TEST(TableComparison, RowsHiddenBelowTheCountAreDeleted)
{
    const std::string file = "a;\r\nb;\r\n";
    CellTable table;
    LoadTableCR(table, file);
    // A count of 2 leaves the header and row 1, so "b" is reported before row 2, one past the last
    // shown row.
    table.SetRowCount(2);  // "b" is kept but no longer shown, nor saved
    const TableComparison comparison(table, FileText(file));
    EXPECT_EQ(describe(comparison), (std::vector<std::string>{"deleted before 2 b;"}));
    EXPECT_EQ(comparison.deletedRowCount(), 1);
}

TEST(TableComparison, StepsThroughTheDifferencesAndGoesRound)
{
    CellTable table;
    LoadTableCR(table, "a;1;1;\r\nc;3;3;\r\n");
    // 0: deleted before row 2, 1: cell 1,2, 2: cell 2,2
    const TableComparison comparison(table, FileText("a;1;1;\r\nb;2;2;\r\nc;4;4;\r\n"));
    // The steps below return indexes into this list, so its size is checked first.
    ASSERT_EQ(comparison.differences().size(), 3u);
    EXPECT_EQ(comparison.nextAfter(0, 1), 0);
    // A deletion before row 2 lies ahead of that row's first cell: from cell 0,2 it is already
    // passed, while from row 1 it is the next stop.
    EXPECT_EQ(comparison.nextAfter(0, 2), 1);
    EXPECT_EQ(comparison.nextAfter(1, 2), 2);
    EXPECT_EQ(comparison.nextAfter(2, 2), 0);  // round to the first
    EXPECT_EQ(comparison.previousBefore(2, 2), 1);
    // Going back from the first changed cell of row 2 reaches the deletion before that same row.
    EXPECT_EQ(comparison.previousBefore(1, 2), 0);
    EXPECT_EQ(comparison.previousBefore(0, 1), 2);  // round to the last

    // The original equals the shown rows, so there is nothing to go round to and both directions
    // give -1, which callers must check before using it as an index.
    const TableComparison none(table, FileText("a;1;1;\r\nc;3;3;\r\n"));
    EXPECT_EQ(none.nextAfter(0, 1), -1);
    EXPECT_EQ(none.previousBefore(0, 1), -1);
}

}  // namespace
}  // namespace vt
