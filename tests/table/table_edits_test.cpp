// The user's edits as undoable steps, the unsaved state, the changed-cell
// marks and the history's memory bound.

#include "table/table_edits.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/change_marks.h"
#include "table/edit_history.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

namespace vt {
namespace {

// A table of three rows "a;b;", "c;d;", "e;f;" with its edits.
struct Edited {
    Edited()
    {
        LoadTableCR(table, "a;b;\r\nc;d;\r\ne;f;\r\n");
        edits.loaded();
        edits.setListener([this] { ++told; });
    }
    bool marked(int col, int row) const
    {
        return edits.marks().isChanged(col, row, table.Cells(col, row));
    }
    std::vector<std::string> column(int col) const
    {
        std::vector<std::string> cells;
        for (int row = 1; row < table.RowCount(); ++row)
            cells.emplace_back(table.Cells(col, row));
        return cells;
    }

    CellTable table;
    TableEdits edits{table};
    int told = 0;
};

TEST(TableEdits, TheWholeEditingOfACellIsOneStep)
{
    Edited e;
    for (const char* text : {"x", "xy", "xyz"})
        e.edits.type(1, 2, text);
    EXPECT_EQ(e.table.Cells(1, 2), "xyz");  // every keystroke is in the table at once
    EXPECT_TRUE(e.edits.modified());
    EXPECT_FALSE(e.edits.history().canUndo());
    e.edits.finishTyping();
    ASSERT_TRUE(e.edits.history().canUndo());
    EXPECT_EQ(e.edits.history().undoDescription(), "правка ячейки (строка 2, столбец 1)");

    e.edits.undo();
    EXPECT_EQ(e.table.Cells(1, 2), "d");
    EXPECT_FALSE(e.edits.modified());
    EXPECT_EQ(e.edits.history().redoDescription(), "правка ячейки (строка 2, столбец 1)");
    e.edits.redo();
    EXPECT_EQ(e.table.Cells(1, 2), "xyz");
    EXPECT_GT(e.told, 0);
}

TEST(TableEdits, TypingBackToTheOldTextLeavesNothingToUndo)
{
    Edited e;
    e.edits.type(0, 1, "q");
    e.edits.type(0, 1, "a");
    EXPECT_FALSE(e.edits.modified());
    e.edits.finishTyping();
    EXPECT_FALSE(e.edits.history().canUndo());
}

TEST(TableEdits, TypingInAnotherCellEndsTheStepBefore)
{
    Edited e;
    e.edits.type(0, 1, "1");
    e.edits.type(0, 2, "2");
    e.edits.finishTyping();
    e.edits.undo();
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"1", "c", "e"}));
    e.edits.undo();
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"a", "c", "e"}));
}

TEST(TableEdits, UndoingBackToTheSavedStateClearsMarksAndUnsavedState)
{
    Edited e;
    e.edits.type(0, 1, "A");
    e.edits.finishTyping();
    e.edits.saved();
    EXPECT_FALSE(e.edits.modified());
    EXPECT_FALSE(e.marked(0, 1));  // saved: the new unchanged state

    e.edits.type(1, 3, "F");
    e.edits.finishTyping();
    EXPECT_TRUE(e.marked(1, 3));
    EXPECT_TRUE(e.edits.modified());
    e.edits.undo();
    EXPECT_FALSE(e.marked(1, 3));
    EXPECT_FALSE(e.edits.modified());

    // Before the save: the file holds "A" now, so "a" is a change again.
    e.edits.undo();
    EXPECT_EQ(e.table.Cells(0, 1), "a");
    EXPECT_TRUE(e.marked(0, 1));
    EXPECT_TRUE(e.edits.modified());
    e.edits.redo();
    EXPECT_FALSE(e.marked(0, 1));
    EXPECT_FALSE(e.edits.modified());
}

TEST(TableEdits, SavingWhileTypingMakesTheTypedTextTheSavedState)
{
    Edited e;
    e.edits.type(0, 1, "typed");
    e.edits.saved();
    EXPECT_FALSE(e.edits.modified());
    e.edits.type(0, 1, "typed more");
    e.edits.finishTyping();
    e.edits.undo();
    EXPECT_EQ(e.table.Cells(0, 1), "typed");
    EXPECT_FALSE(e.edits.modified());
}

TEST(TableEdits, ALoadForgetsTheHistoryAndTheMarks)
{
    Edited e;
    e.edits.type(0, 1, "x");
    e.edits.setRowCount(5);
    LoadTableCR(e.table, "p;\r\n");
    e.edits.loaded();
    EXPECT_FALSE(e.edits.history().canUndo());
    EXPECT_FALSE(e.edits.modified());
    EXPECT_FALSE(e.marked(0, 1));
}

TEST(TableEdits, RowButtonsKeepTheHeaderRowAndAreUndone)
{
    Edited e;
    e.edits.setRowCount(5);
    EXPECT_EQ(e.edits.history().undoDescription(), "добавление строки");
    EXPECT_TRUE(e.marked(0, 4));  // a row the file does not have
    EXPECT_FALSE(e.marked(0, 3));
    e.edits.undo();
    EXPECT_EQ(e.table.RowCount(), 4);
    EXPECT_FALSE(e.edits.modified());

    // Down to the last data row, and no further: the header row never
    // becomes an ordinary row, and a refused step is no step.
    for (int rows = 3; rows >= 0; --rows)
        e.edits.setRowCount(rows);
    EXPECT_EQ(e.table.shape(), (Shape{2, 2, 1}));
    EXPECT_EQ(e.edits.history().undoDescription(), "удаление строки");
    for (int step = 0; step < 2; ++step)
        e.edits.undo();
    EXPECT_EQ(e.table.shape(), (Shape{2, 4, 1}));
    EXPECT_EQ(e.column(1), (std::vector<std::string>{"b", "d", "f"}));
    EXPECT_FALSE(e.edits.modified());
    EXPECT_EQ(e.edits.history().undoDescription(), "");
}

TEST(TableEdits, ABlockIsOneStepThatGrowsTheTableAndLeavesUnchangedCellsOut)
{
    Edited e;
    std::vector<CellChange> changes = {{1, 1, "", "b"}, {2, 1, "", "new"}, {0, 4, "", "row4"}};
    e.edits.changeCells(std::move(changes), Shape{3, 5, 1}, "вставка");
    EXPECT_EQ(e.table.shape(), (Shape{3, 5, 1}));
    EXPECT_EQ(e.table.Cells(2, 1), "new");
    EXPECT_EQ(e.table.Cells(0, 4), "row4");
    EXPECT_FALSE(e.marked(1, 1));  // "b" was there already
    EXPECT_TRUE(e.marked(2, 1));
    EXPECT_EQ(e.edits.history().undoDescription(), "вставка");

    e.edits.undo();
    EXPECT_EQ(e.table.shape(), (Shape{2, 4, 1}));
    EXPECT_EQ(e.table.Cells(2, 1), "");
    EXPECT_EQ(e.table.Cells(0, 4), "");
    EXPECT_FALSE(e.edits.modified());

    // A block that changes nothing is no step.
    e.edits.changeCells({{0, 1, "", "a"}}, e.table.shape(), "вставка");
    EXPECT_FALSE(e.edits.history().canUndo());
}

TEST(TableEdits, ABlockThatFailsHalfWayLeavesTheTableAsItWas)
{
    Edited e;
    const auto produce = [](const TableEdits::RowWriter& write) {
        write(1, {{0, "x"}, {1, "y"}});
        write(2, {{0, "z"}});
        throw Error("слишком много работы");
    };
    EXPECT_THROW(e.edits.changeRows(produce, Shape{3, 5, 1}, [](std::size_t) { return "замена"; }), Error);
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(e.column(1), (std::vector<std::string>{"b", "d", "f"}));
    EXPECT_EQ(e.table.shape(), (Shape{2, 4, 1}));
    EXPECT_FALSE(e.marked(0, 1));
    EXPECT_FALSE(e.edits.history().canUndo());
    EXPECT_FALSE(e.edits.modified());
}

TEST(CellWrites, KeepEveryCellInOrderAcrossBlocksWithoutOverstatingTheirSize)
{
    // Enough cells to fill several blocks, rows going back and forth, texts
    // from empty to larger than a block, and cells without text among them.
    struct Added {
        int col;
        int row;
        std::optional<std::string> text;
    };
    CellWrites writes;
    std::vector<Added> added;
    for (int i = 0; i < 300'000; ++i) {
        const int row = (i % 7 == 3) ? i / 4 : i / 2;
        std::string text(static_cast<std::size_t>(i % 23), static_cast<char>('a' + i % 26));
        if (i == 150'000)
            text.assign(3 * BlockBytes::kLargestBlock / 2, 'L');
        if (i % 5 == 1) {
            writes.addBeneath(i % 61, row);
            added.push_back({i % 61, row, std::nullopt});
        } else {
            writes.add(i % 61, row, text);
            added.push_back({i % 61, row, text});
        }
    }
    std::vector<Added> read;
    writes.forEach([&](int col, int row, std::optional<std::string_view> text) {
        read.push_back({col, row, text ? std::optional<std::string>(*text) : std::nullopt});
    });
    ASSERT_EQ(read.size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        ASSERT_EQ(read[i].col, added[i].col) << i;
        ASSERT_EQ(read[i].row, added[i].row) << i;
        ASSERT_EQ(read[i].text, added[i].text) << i;
    }

    // One small cell holds a small block, and less once shrunk.
    CellWrites one;
    one.add(3, 100'000, "x");
    EXPECT_LE(one.bytes(), 256u);
    one.shrink();
    EXPECT_LE(one.bytes(), 64u);
    int seen = 0;
    one.forEach([&](int col, int row, std::optional<std::string_view> text) {
        EXPECT_EQ(col, 3);
        EXPECT_EQ(row, 100'000);
        EXPECT_EQ(text, "x");
        ++seen;
    });
    EXPECT_EQ(seen, 1);
}

TEST(TableEdits, ABlockComesBackExactlyThroughUndoAndRedoRowByRow)
{
    Edited e;
    e.edits.type(0, 2, "typed");
    e.edits.finishTyping();
    // Cells out of order, one of them twice (the last text holds), one back
    // to the file's own text, one over a cell typed before.
    CellWrites writes;
    writes.add(1, 3, "F");
    writes.add(0, 3, "E");
    writes.add(1, 3, "F2");
    writes.add(0, 2, "c");
    writes.add(1, 1, "B");
    e.edits.changeCells(writes, e.table.shape(), "вставка");
    const auto shown = [&] { return e.column(0)[0] + e.column(0)[1] + e.column(0)[2] + "|" + e.column(1)[0] + e.column(1)[1] + e.column(1)[2]; };
    EXPECT_EQ(shown(), "acE|BdF2");
    EXPECT_FALSE(e.marked(0, 2));  // the file's text again
    EXPECT_TRUE(e.marked(1, 3));
    for (int round = 0; round < 2; ++round) {
        e.edits.undo();
        EXPECT_EQ(shown(), "atypede|bdf");
        EXPECT_TRUE(e.marked(0, 2));
        EXPECT_FALSE(e.marked(1, 3));
        e.edits.redo();
        EXPECT_EQ(shown(), "acE|BdF2");
    }
    e.edits.undo();
    e.edits.undo();
    EXPECT_EQ(shown(), "ace|bdf");
    EXPECT_FALSE(e.edits.modified());
    for (int col = 0; col < 2; ++col)
        for (int row = 1; row <= 3; ++row)
            EXPECT_FALSE(e.marked(col, row)) << col << "," << row;
}

// The step of a block over a loaded file keeps the cells that showed their
// line's field (or the header's number) without the field's text; undo
// brings those back from the file, and every other cell from its text.
TEST(TableEdits, ABlockOverAFileKeepsNoCopyOfItsFieldsAndComesBackExactly)
{
    std::string file;
    for (int line = 0; line < 300; ++line) {
        file.append(60, static_cast<char>('a' + line % 26)).append(";");
        file.append(60, 'k').append(";").append(std::to_string(line)).append(";\r\n");
    }
    CellTable table;
    LoadTableCR(table, file);
    TableEdits edits(table);
    edits.loaded();
    edits.type(1, 5, "typed over the file");
    edits.finishTyping();
    edits.setRowCount(table.RowCount() + 2);  // rows with no line beneath
    const std::string before = TableText(table);
    const std::size_t heldBefore = edits.history().bytesHeld();

    // Every cell of columns 0..2, the header's numbers and the new rows' too.
    CellWrites writes;
    for (int row = 0; row < table.RowCount(); ++row)
        for (int col = 0; col < 3; ++col)
            writes.add(col, row, "x" + std::to_string(col));
    edits.changeCells(writes, table.shape(), "вставка");
    const std::string after = TableText(table);
    ASSERT_NE(after, before);
    // About 3 bytes a cell, against 40 for the fields' texts.
    EXPECT_LT(edits.history().bytesHeld() - heldBefore, 5u * writes.count());

    for (int round = 0; round < 2; ++round) {
        edits.undo();
        EXPECT_EQ(TableText(table), before);
        EXPECT_EQ(table.Cells(1, 5), "typed over the file");
        EXPECT_EQ(table.Cells(0, 0), "0");
        EXPECT_FALSE(edits.marks().isChanged(0, 7, table.Cells(0, 7)));
        edits.redo();
        EXPECT_EQ(TableText(table), after);
        EXPECT_TRUE(edits.marks().isChanged(0, 7, table.Cells(0, 7)));
    }
    edits.undo();
    edits.undo();
    edits.undo();
    EXPECT_EQ(TableText(table), file);
    EXPECT_FALSE(edits.modified());
    EXPECT_NE(table.loadedFile(), nullptr);  // nothing of its own left on top
}

TEST(PackedCells, MergeSetsRemovesAndKeepsByColumn)
{
    PackedCells cells;
    cells.merge({{0, "a"}, {2, ""}, {5, "long text of a cell"}}, false);
    EXPECT_EQ(cells.find(2), std::optional<std::string_view>(""));
    EXPECT_FALSE(cells.find(1));
    // Removing, replacing and adding in one pass; texts may view the cells.
    const std::string_view a = *cells.find(0);
    cells.merge({{0, std::nullopt}, {1, a}, {5, "e"}, {300, "far"}}, false);
    EXPECT_FALSE(cells.find(0));
    EXPECT_EQ(cells.find(1), std::optional<std::string_view>("a"));
    EXPECT_EQ(cells.find(5), std::optional<std::string_view>("e"));
    EXPECT_EQ(cells.find(300), std::optional<std::string_view>("far"));
    // Keeping what is there: only the columns not there yet are added.
    cells.merge({{1, "x"}, {7, "y"}}, true);
    EXPECT_EQ(cells.find(1), std::optional<std::string_view>("a"));
    EXPECT_EQ(cells.find(7), std::optional<std::string_view>("y"));
    cells.eraseBefore(6);
    std::string order;
    for (PackedCells::Cursor cell(cells); !cell.done(); cell.next())
        order += std::to_string(cell.col()) + "=" + std::string(cell.text()) + ";";
    EXPECT_EQ(order, "7=y;300=far;");
}

TEST(PackedCells, KeepsEveryStepAndLengthAroundTheOneByteLimit)
{
    // Steps and lengths below 16 share one byte; the others are written out.
    const std::vector<std::pair<int, std::string>> wanted = {
        {0, ""}, {15, std::string(15, 'a')}, {16, std::string(16, 'b')},
        {31, "c"}, {47, std::string(300, 'd')}, {2'000'000'000, "far"}};
    std::vector<PackedCells::Update> updates;
    for (const auto& [col, text] : wanted)
        updates.push_back({col, text});
    PackedCells cells;
    cells.merge(updates, false);
    std::vector<std::pair<int, std::string>> read;
    for (PackedCells::Cursor cell(cells); !cell.done(); cell.next())
        read.emplace_back(cell.col(), std::string(cell.text()));
    EXPECT_EQ(read, wanted);
    EXPECT_EQ(cells.find(47), std::optional<std::string_view>(wanted[4].second));
    EXPECT_FALSE(cells.find(46));
}

TEST(TableEdits, RowsGoInAndOutAnywhereAsOneStepEach)
{
    Edited e;
    e.edits.insertRows(2, 1);
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"a", "", "c", "e"}));
    EXPECT_EQ(e.edits.history().undoDescription(), "вставка строки 2");
    EXPECT_TRUE(e.marked(1, 2));   // the new row
    EXPECT_FALSE(e.marked(0, 3));  // "c" moved down, unchanged
    e.edits.undo();
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_FALSE(e.edits.modified());
    e.edits.redo();
    EXPECT_EQ(e.table.RowCount(), 5);

    // Rows taken out come back with their edits and marks.
    e.edits.undo();
    e.edits.type(1, 2, "D");
    e.edits.finishTyping();
    e.edits.removeRows(1, 2);
    EXPECT_EQ(e.edits.history().undoDescription(), "удаление строк 1–2");
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"e"}));
    EXPECT_FALSE(e.marked(0, 1));
    e.edits.undo();
    EXPECT_EQ(e.column(1), (std::vector<std::string>{"b", "D", "f"}));
    EXPECT_TRUE(e.marked(1, 2));
    EXPECT_FALSE(e.marked(0, 2));
    e.edits.redo();
    EXPECT_EQ(e.column(1), (std::vector<std::string>{"f"}));
    e.edits.undo();
    e.edits.undo();
    EXPECT_FALSE(e.edits.modified());

    // Every data row taken out leaves one new, empty row.
    e.edits.removeRows(1, 3);
    EXPECT_EQ(e.table.RowCount(), 2);
    EXPECT_EQ(e.column(0), (std::vector<std::string>{""}));
    EXPECT_TRUE(e.marked(0, 1));
    e.edits.undo();
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_FALSE(e.edits.modified());
    EXPECT_FALSE(e.marked(0, 1));
}

TEST(TableEdits, AnUndoneStepIsGoneOnceSomethingElseIsDone)
{
    Edited e;
    e.edits.type(0, 1, "x");
    e.edits.finishTyping();
    e.edits.undo();
    e.edits.type(0, 2, "y");
    e.edits.finishTyping();
    EXPECT_FALSE(e.edits.history().canRedo());
    e.edits.undo();
    EXPECT_EQ(e.column(0), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_FALSE(e.edits.history().canUndo());
}

// A step that holds a given number of bytes and counts its undos.
class SizedStep : public EditStep {
public:
    explicit SizedStep(std::size_t bytes) : bytes_(bytes) {}
    void undo(CellWriter&) override {}
    void redo(CellWriter&) override {}
    std::string description() const override { return std::to_string(bytes_); }
    std::size_t size() const override { return bytes_; }

private:
    std::size_t bytes_;
};

TEST(EditHistory, MemoryIsBoundedButTheTwoNewestStepsStay)
{
    EditHistory history(1000, 100);
    int drops = 0;
    history.setDropListener([&] { ++drops; });
    for (int i = 0; i < 3; ++i)
        history.push(std::make_unique<SizedStep>(300));
    EXPECT_EQ(drops, 0);
    for (int i = 0; i < 7; ++i)
        history.push(std::make_unique<SizedStep>(300));
    EXPECT_EQ(history.stepCount(), 3u);
    EXPECT_LE(history.bytesHeld(), 1000u);
    EXPECT_EQ(drops, 1);

    // Steps larger than the bound by themselves: the two newest stay.
    history.push(std::make_unique<SizedStep>(5000));
    history.push(std::make_unique<SizedStep>(1));
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_EQ(history.undoDescription(), "1");
    history.push(std::make_unique<SizedStep>(6000));
    history.push(std::make_unique<SizedStep>(7000));
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_EQ(drops, 1);  // told once, not at every drop
    history.clear();
    for (int i = 0; i < 4; ++i)
        history.push(std::make_unique<SizedStep>(600));
    EXPECT_EQ(drops, 2);  // and once more after a load

    EditHistory few(1 << 20, 4);
    for (int i = 0; i < 10; ++i)
        few.push(std::make_unique<SizedStep>(1));
    EXPECT_EQ(few.stepCount(), 4u);
}

TEST(EditHistory, ACleanPointDroppedFromTheHistoryIsNeverReachedAgain)
{
    EditHistory history(1000, 3);
    history.setClean();
    for (int i = 0; i < 4; ++i)
        history.push(std::make_unique<SizedStep>(1));
    EXPECT_FALSE(history.isClean());
    // Undo as far as it goes: the saved state is no longer among the steps.
    struct NoWriter : CellWriter {
        void writeCell(int, int, std::string_view) override {}
        void writeRowCells(int, const std::vector<PackedCells::Update>&, CellWrites*) override {}
        void writeShape(const Shape&) override {}
        void writeEmptyRows(int, int) override {}
        TakenRows takeRows(int, int) override { return {}; }
        void putRowsBack(int, TakenRows) override {}
    } writer;
    while (history.canUndo())
        history.undo(writer);
    EXPECT_FALSE(history.isClean());

    // A clean point among the undone steps goes when new steps replace them.
    EditHistory branch;
    branch.push(std::make_unique<SizedStep>(1));
    branch.setClean();
    branch.undo(writer);
    branch.push(std::make_unique<SizedStep>(1));
    EXPECT_FALSE(branch.isClean());
    branch.undo(writer);
    EXPECT_FALSE(branch.isClean());
}

TEST(ChangeMarks, MarksFollowTheirRowsAcrossInsertsAndRemovals)
{
    ChangeMarks marks;
    marks.reset(5);
    marks.noteWrite(0, 3, "old");
    EXPECT_TRUE(marks.isChanged(0, 3, "new"));
    EXPECT_FALSE(marks.isChanged(0, 3, "old"));

    marks.insertRows(2, 2);
    EXPECT_TRUE(marks.rowIsNew(2));
    EXPECT_TRUE(marks.rowIsNew(3));
    EXPECT_TRUE(marks.isChanged(0, 5, "new"));  // row 3 is now row 5
    EXPECT_FALSE(marks.isChanged(0, 3 + 2, "old"));
    EXPECT_FALSE(marks.rowIsNew(6));
    EXPECT_TRUE(marks.rowIsNew(7));  // the baseline had rows 0..4 only

    const std::vector<std::int32_t> taken = marks.removeRows(4, 2);
    EXPECT_FALSE(marks.rowIsNew(4));  // baseline row 4 moved up
    marks.insertRows(4, 2, taken);
    EXPECT_TRUE(marks.isChanged(0, 5, "new"));

    marks.removeRows(2, 2);
    EXPECT_FALSE(marks.rowIsNew(2));
    EXPECT_TRUE(marks.isChanged(0, 3, "new"));
}

}  // namespace
}  // namespace vt
