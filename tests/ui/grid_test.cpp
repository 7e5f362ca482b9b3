/*
 * Drives StringGrid the way a user does, with key presses, mouse events and clipboard pastes, and
 * checks the CellTable beneath it. The slots build a fresh GridBench, load text into its table,
 * act, and then compare the table, the model, the header and the editor. Data runs both ways:
 * table changes reach the view through the cell model, and typed text is stored in the table on
 * each keystroke, before the editor closes. Two row counts are in play: table rows count the
 * header as row 0, so while a header row exists table row r is model row r - 1. Cells are written
 * as (column, table row).
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/table_reader.h"
#include "table/temp_dir.h"
#include "ui/common/failure.h"
#include "ui/grid/cell_editor.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/header_row.h"
#include "ui/grid/string_grid.h"
#include "ui/keyboard.h"

using vt::CellTable;
using vt::ui::StringGrid;

namespace {

// A grid over its own table in a shown, active window, next to a line edit
// that can take the focus away from it. Failures of actions are collected.
struct GridBench {
    // The key helpers are given no target widget, so the window has to be active and the grid
    // focused before a test sends anything. The handlers come last, so they record what the test
    // itself causes.
    GridBench()
    {
        grid = new StringGrid(edits, &window);
        grid->setGeometry(0, 0, 600, 300);
        other = new QLineEdit(&window);
        other->setGeometry(0, 310, 100, 20);
        // Gives Tab a known place to go: tabLeavesTheGridAndStores expects the focus to land on
        // `other`.
        QWidget::setTabOrder(grid, other);
        window.resize(620, 340);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        grid->setFocus();
        vt::ui::setFailureHandler([this](const std::exception& e) { failures.push_back(e.what()); });
        QObject::connect(grid, &StringGrid::inputRefused, grid,
                         [this](const QString& message) { refusals.append(message); });
    }
    // The handler captures this bench, so it must be taken down before `failures` is destroyed.
    ~GridBench() { vt::ui::setFailureHandler(nullptr); }

    // Row 0 becomes the header row, so the first line of `bytes` lands in table row 1.
    void load(std::string_view bytes) { vt::LoadTableCR(table, bytes); }

    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        vt::test::pressKey(key, modifiers);
    }
    void type(const QString& text) { vt::test::typeText(text); }
    QPoint current() const { return grid->currentCell(); }
    // Reads the table, not the view. The bytes are Windows-1251, so a Cyrillic letter is one byte
    // here.
    std::string cell(int col, int row) const { return std::string(table.Cells(col, row)); }
    // Takes table coordinates, as currentCell() gives them; indexOfCell() turns them into a model
    // index.
    void click(int col, int row)
    {
        const QModelIndex index = grid->cellModel()->indexOfCell(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    // Drags the right border of `col` in the header row by `distance` pixels.
    void dragBorder(int col, int distance)
    {
        vt::ui::HeaderRow* header = grid->headerRow();
        // The last pixel of the section, which is its grid line. With columns 100 wide, sections
        // are 101 pixels, so column 1 covers 101 to 201 and `line` is 201.
        const int line = header->sectionViewportPosition(col) + header->sectionSize(col) - 1;
        QWidget* port = header->viewport();
        // Press and release share the same one-pixel offset from the line, so the width changes by
        // exactly `distance`: pressing at 202 and releasing at 252 takes 100 to 150.
        QTest::mousePress(port, Qt::LeftButton, {}, QPoint(line + 1, 5));
        QTest::mouseMove(port, QPoint(line + 1 + distance, 5));
        QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(line + 1 + distance, 5));
    }

    // The order of these members matters: `edits` refers to `table`, and the grid, owned by
    // `window`, refers to `edits`. Destruction runs in reverse, so the grid goes before what it
    // uses.
    CellTable table;
    vt::TableEdits edits{table};
    QWidget window;
    StringGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    std::vector<std::string> failures;
    QStringList refusals;  // what the grid refused, and why
};

// Each cell ends in a semicolon, so a line makes three columns. Once loaded, "a" is at (0, 1), "e"
// at (1, 2) and "i" at (2, 3).
constexpr std::string_view kThreeByThree = "a;b;c;\r\nd;e;f;\r\ng;h;i;\r\n";

}  // namespace

// Qt Test runs each private slot as a test of its own, except the one ending in _data, which
// supplies the rows for the slot of the same name.
class GridTest : public QObject {
    Q_OBJECT

private slots:
    void modelFollowsEveryKindOfChange();
    void modelFollowsRowsInsertedAndRemovedAnywhere();
    void headerRowShowsColumnNumbersAndIsNotACell();
    void withoutHeaderRowRowZeroIsAnOrdinaryRow();
    void hiddenRowsShowTheirTextAgain();
    void countChangeMovesCurrentCellAndClosesEditor();
    void f2OpensWithCaretAtEnd();
    void enterOpensWithAllSelectedAndCloses();
    void typingOrBackspaceOpensAndApplies();
    void escapeNeitherClosesNorUndoes();
    void separatorsAreRefusedWithAMessage();
    void upDownCloseOnlyWhenTheyMove();
    void caretKeysStayInTheEditor();
    void clickOnCurrentCellOpensClickElsewhereCloses();
    void tabLeavesTheGridAndStores();
    void writeOfTheEditedCellReachesTheEditor();
    void refusedCharactersChangeNothing();
    void aPasteIntoTheEditorIsTakenWholeOrRefusedWhole();
    void movingWithoutEditorAndShiftSelects();
    void ctrlShiftKeysExtendTheSelection_data();
    void ctrlShiftKeysExtendTheSelection();
    void draggedWidthsFollowTheTable();
    void draggedWidthKeptByReadTableLFDroppedByReadTableCR();
    void widthZeroOrLessDrawsNoColumn();
    void hugeWidthsOverManyColumnsStillDrawAndScroll();
};

void GridTest::modelFollowsEveryKindOfChange()
{
    GridBench b;
    // The tester checks the model's consistency at each signal, so the steps below are tests even
    // where no comparison follows. It is attached before the load to see that one too, and
    // declared after the bench so that it goes first.
    QAbstractItemModelTester tester(b.grid->cellModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    b.load(kThreeByThree);
    QCOMPARE(b.grid->cellModel()->rowCount(), 3);
    QCOMPARE(b.grid->cellModel()->columnCount(), 3);
    // Row counts of the table include the header: 6 here means 5 model rows.
    b.table.SetRowCount(6);
    b.table.SetColCount(5);
    b.table.SetCells(1, 2, "x");
    b.table.SetCells(1, 0, "header");
    // Column 40 and row 40 lie outside the 5 columns and 6 rows, so this write has no model index
    // to announce.
    b.table.SetCells(40, 40, "hidden");
    b.table.SetColCount(2);
    b.table.SetRowCount(1);  // drops the header row
    QCOMPARE(b.table.FixedRows(), 0);
    QCOMPARE(b.grid->cellModel()->rowCount(), 1);
    b.table.SetRowCount(3);
    // Growing the table does not bring the header row back, so it is set by hand here.
    b.table.SetFixedRows(1);
    b.table.ClearTable();
    b.load("p;\r\n");
    QCOMPARE(b.grid->cellModel()->data(b.grid->cellModel()->index(0, 0)).toString(), "p");
}

void GridTest::modelFollowsRowsInsertedAndRemovedAnywhere()
{
    GridBench b;
    auto* model = b.grid->cellModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    b.load(kThreeByThree);
    // The new rows go in before table row 2, which held "d". It moves to table row 4, which is
    // model row 3.
    b.table.insertRows(2, 2);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->data(model->index(3, 0)).toString(), "d");
    // Takes out "a" and the two inserted rows, table rows 1 to 3, leaving "d" and "g". The removed
    // rows are kept in the returned object and moved back into the table below.
    vt::RemovedRows removed = b.table.removeRows(1, 3);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0, 0)).toString(), "d");
    QCOMPARE(model->data(model->index(1, 0)).toString(), "g");
    b.table.restoreRows(1, std::move(removed));
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->data(model->index(3, 0)).toString(), "d");

    // Every data row out: one row stays, and putting them back undoes it.
    vt::RemovedRows all = b.table.removeRows(1, 5);
    // Only table row 0 is left, and the model counts it as an ordinary row.
    QCOMPARE(model->rowCount(), 1);
    b.table.restoreRows(1, std::move(all));
    // Five model rows out of six table rows: restoring the rows also makes row 0 the header again,
    // which growing by SetRowCount does not do.
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->data(model->index(4, 2)).toString(), "i");
}

void GridTest::headerRowShowsColumnNumbersAndIsNotACell()
{
    GridBench b;
    b.load(kThreeByThree);
    auto* model = b.grid->cellModel();
    QVERIFY(b.grid->horizontalHeader()->isVisible());
    QVERIFY(b.grid->verticalHeader()->isHidden());
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), "2");
    QCOMPARE(model->rowCount(), 3);  // rows 1 to 3; row 0 is the header
    QCOMPARE(model->data(model->index(0, 0)).toString(), "a");
    QCOMPARE(b.current(), QPoint(0, 1));

    // Every row, the header row included, is 15 pixels and a grid line.
    QCOMPARE(b.grid->horizontalHeader()->height(), 16);
    QCOMPARE(b.grid->rowHeight(0), 16);

    // A click on a header cell away from a border changes nothing.
    b.click(1, 2);
    QCOMPARE(b.current(), QPoint(1, 2));
    // x = 150 is in the middle of column 1, which covers 101 to 201, so the click is far from both
    // borders.
    QTest::mouseClick(b.grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(150, 5));
    QCOMPARE(b.current(), QPoint(1, 2));
    QCOMPARE(b.grid->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(b.table.ColWidths(1), 100);

    // The header follows its cells.
    b.table.SetCells(1, 0, "one");
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), "one");
}

void GridTest::withoutHeaderRowRowZeroIsAnOrdinaryRow()
{
    GridBench b;
    b.load("a;b;\r\n");
    // Moves off column 0 first, so that the return to (0, 0) below can be told from never having
    // moved.
    b.click(1, 1);
    // The count is 2, the header and one data row; one less leaves row 0 alone, and a table of one
    // row has no header.
    b.table.SetRowCount(b.table.RowCount() - 1);  // "Удалить строку" from two rows
    QCOMPARE(b.table.FixedRows(), 0);
    QVERIFY(b.grid->horizontalHeader()->isHidden());
    QCOMPARE(b.current(), QPoint(0, 0));
    // The column number that the header showed is now the text of an ordinary cell. With no header
    // row, model rows and table rows have the same numbers.
    QCOMPARE(b.grid->cellModel()->data(b.grid->cellModel()->index(0, 1)).toString(), "1");

    // Row 0 can be edited now.
    b.type("x");
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.cell(0, 0), "x");
    b.key(Qt::Key_Return);

    // More rows come back below it; the header does not.
    b.table.SetRowCount(3);
    QCOMPARE(b.table.FixedRows(), 0);
    QVERIFY(b.grid->horizontalHeader()->isHidden());
    QCOMPARE(b.grid->cellModel()->rowCount(), 3);
    // Table row 1 was cut off above, not erased, so its "b" is back at model row 1.
    QCOMPARE(b.grid->cellModel()->data(b.grid->cellModel()->index(1, 1)).toString(), "b");

    // The next load makes row 0 the header again, current cell at row 1.
    b.click(1, 2);
    b.load("p;q;\r\n");
    QCOMPARE(b.table.FixedRows(), 1);
    QVERIFY(b.grid->horizontalHeader()->isVisible());
    QCOMPARE(b.current(), QPoint(0, 1));
    QCOMPARE(b.grid->verticalScrollBar()->value(), 0);
}

void GridTest::hiddenRowsShowTheirTextAgain()
{
    GridBench b;
    b.load("r1;\r\nr2;\r\nr3;\r\nr4;\r\n");
    // Lowering the count hides the last row but keeps its text in the table: five rows become
    // four, and raising the count shows "r4" again.
    b.table.SetRowCount(b.table.RowCount() - 1);
    QCOMPARE(b.grid->cellModel()->rowCount(), 3);
    b.table.SetRowCount(b.table.RowCount() + 1);
    const auto* model = b.grid->cellModel();
    QCOMPARE(model->data(model->index(3, 0)).toString(), "r4");
}

void GridTest::countChangeMovesCurrentCellAndClosesEditor()
{
    GridBench b;
    b.load(kThreeByThree);
    // The cell holds "i", and F2 puts the caret after it, so typing "Z" makes "iZ".
    b.click(2, 3);
    b.key(Qt::Key_F2);
    b.type("Z");
    QVERIFY(b.grid->editorOpen());

    // A row added below leaves the current cell and its editor alone.
    b.table.SetRowCount(5);
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(2, 3));

    // Taking away the rows up to the current one moves it to the last row
    // and closes the editor, with the typed text stored.
    b.table.SetRowCount(3);
    QVERIFY(!b.grid->editorOpen());
    // A count of 3 leaves table rows 0 to 2, so the current cell goes from row 3 to row 2 and
    // keeps its column.
    QCOMPARE(b.current(), QPoint(2, 2));
    // Row 3 is now past the row count, but the table still holds its text and can be read there.
    QCOMPARE(b.cell(2, 3), "iZ");
    QCOMPARE(b.grid->selectionModel()->selectedIndexes().size(), 1);

    b.table.SetColCount(1);
    // The same rule sideways: column 2 is gone, so the last column left is taken and the row
    // stays.
    QCOMPARE(b.current(), QPoint(0, 2));
}

void GridTest::f2OpensWithCaretAtEnd()
{
    GridBench b;
    b.load("abc;\r\n");
    b.key(Qt::Key_F2);
    QVERIFY(b.grid->editorOpen());
    vt::ui::CellEditor* editor = b.grid->editor();
    QCOMPARE(editor->text(), "abc");
    // Unlike Enter, F2 selects nothing, so typing adds to the text and does not replace it.
    QVERIFY(!editor->hasSelectedText());
    QCOMPARE(editor->cursorPosition(), 3);
    b.type("d");
    QCOMPARE(b.cell(0, 1), "abcd");  // stored while typing
}

void GridTest::enterOpensWithAllSelectedAndCloses()
{
    GridBench b;
    b.load("abc;\r\n");
    b.key(Qt::Key_Return);
    QVERIFY(b.grid->editorOpen());
    // With everything selected, the first typed character replaces the whole text: "abc" becomes
    // "q".
    QCOMPARE(b.grid->editor()->selectedText(), "abc");
    b.type("q");
    QCOMPARE(b.cell(0, 1), "q");
    b.key(Qt::Key_Return);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "q");
    // Enter closes the editor without moving down a row, and gives the focus back to the grid.
    QCOMPARE(b.current(), QPoint(0, 1));
    QCOMPARE(b.focus(), b.grid);
}

void GridTest::typingOrBackspaceOpensAndApplies()
{
    GridBench b;
    b.load("abc;def;\r\n");
    // A character typed on a closed cell replaces its text. This letter is the single byte C6 in
    // Windows-1251.
    b.type(QString::fromUtf8("Ж"));
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "\xC6");
    b.key(Qt::Key_Return);

    b.key(Qt::Key_Right);
    // Backspace on a closed cell opens the editor empty, and the empty text is stored at once,
    // with no further key.
    b.key(Qt::Key_Backspace);
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.cell(1, 1), "");
    QCOMPARE(b.grid->editor()->text(), "");
}

void GridTest::escapeNeitherClosesNorUndoes()
{
    GridBench b;
    b.load("abc;\r\n");
    // "x" opens the editor and replaces "abc"; "y" then goes into the open editor behind it.
    b.type("xy");
    b.key(Qt::Key_Escape);
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.grid->editor()->text(), "xy");
    QCOMPARE(b.cell(0, 1), "xy");
    b.key(Qt::Key_Return);
    b.key(Qt::Key_Escape);  // nor does it anything without the editor
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "xy");
}

void GridTest::separatorsAreRefusedWithAMessage()
{
    GridBench b;
    b.load("ab;\r\n");
    b.key(Qt::Key_F2);
    // Puts the caret between "a" and "b", so a separator let through would split the text and show
    // up in the comparison.
    b.key(Qt::Key_Left);
    // Ctrl+Enter would put a line end into the field: it inserts nothing.
    b.key(Qt::Key_Return, Qt::ControlModifier);
    b.type(";");
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "ab");
    // One refusal for Ctrl+Enter and one for the semicolon, in that order.
    QCOMPARE(b.refusals.size(), 2);
    QVERIFY(b.refusals[0].contains(QString::fromUtf8("Перевод строки")));
    QVERIFY(b.refusals[1].contains(QString::fromUtf8("«;»")));

    // Typed on a closed cell, ";" opens no editor.
    b.key(Qt::Key_Return);
    b.type(";");
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "ab");
    QCOMPARE(b.refusals.size(), 3);

    // A cell that holds control bytes all the same is drawn on one line.
    b.table.SetCells(0, 1, "a\r\nb");
    const auto* model = b.grid->cellModel();
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString::fromUtf8("a\u240D\u240Ab"));
    // Refused input is reported by the inputRefused signal and not as a failure of an action.
    QVERIFY(b.failures.empty());
}

void GridTest::upDownCloseOnlyWhenTheyMove()
{
    GridBench b;
    b.load(kThreeByThree);
    // At the first row Up cannot move: the editor stays open.
    b.type("1");
    b.key(Qt::Key_Up);
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(0, 1));

    b.key(Qt::Key_Down);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(0, 2));
    QCOMPARE(b.cell(0, 1), "1");

    b.type("2");
    // The three rows fit in one page, so Page Down from row 2 stops at row 3, the last one.
    b.key(Qt::Key_PageDown);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(0, 3));
    QCOMPARE(b.cell(0, 2), "2");

    b.type("3");
    // Down has nowhere to go from here, so the editor stays open; Page Up can move, and so it
    // closes the editor.
    b.key(Qt::Key_Down);  // the last row
    QVERIFY(b.grid->editorOpen());
    b.key(Qt::Key_PageUp);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(0, 1));
    QCOMPARE(b.cell(0, 3), "3");
}

void GridTest::caretKeysStayInTheEditor()
{
    GridBench b;
    b.load("abc;def;\r\n");
    b.key(Qt::Key_F2);
    vt::ui::CellEditor* editor = b.grid->editor();
    // On a closed cell these keys would move the current cell. In the editor they move the caret
    // only, even when it already stands at an end.
    b.key(Qt::Key_Home);
    QCOMPARE(editor->cursorPosition(), 0);
    b.key(Qt::Key_Right);
    QCOMPARE(editor->cursorPosition(), 1);
    b.key(Qt::Key_End);
    b.key(Qt::Key_Left);
    QCOMPARE(editor->cursorPosition(), 2);
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(0, 1));
}

void GridTest::clickOnCurrentCellOpensClickElsewhereCloses()
{
    GridBench b;
    b.load(kThreeByThree);
    // The first click only makes the cell current. The second one finds it current and opens the
    // editor with all its text selected.
    b.click(1, 2);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(1, 2));
    b.click(1, 2);
    QVERIFY(b.grid->editorOpen());
    QCOMPARE(b.grid->editor()->selectedText(), "e");
    b.type("E");
    // This click closes the editor and moves, but opens no editor on the new cell.
    b.click(2, 3);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.current(), QPoint(2, 3));
    QCOMPARE(b.cell(1, 2), "E");
}

void GridTest::tabLeavesTheGridAndStores()
{
    GridBench b;
    b.load(kThreeByThree);
    b.key(Qt::Key_Tab);
    QCOMPARE(b.focus(), b.other);
    QCOMPARE(b.current(), QPoint(0, 1));  // Tab does not move between cells

    b.grid->setFocus();
    b.type("t");
    b.key(Qt::Key_Tab);
    QCOMPARE(b.focus(), b.other);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "t");

    // Any other way the focus leaves the grid closes the editor too.
    b.grid->setFocus();
    b.type("u");
    QTest::mouseClick(b.other, Qt::LeftButton);
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "u");
}

void GridTest::writeOfTheEditedCellReachesTheEditor()
{
    GridBench b;
    b.load("abc;\r\n");
    b.key(Qt::Key_F2);
    // Writes behind the open editor's back. An editor left with the old text would store it over
    // the new value at the next keystroke.
    b.table.SetCells(0, 1, "\xC0\xC1");
    QCOMPARE(b.grid->editor()->text(), QString::fromUtf8("АБ"));
}

void GridTest::refusedCharactersChangeNothing()
{
    GridBench b;
    b.load("abc;\r\n");
    // This letter has no place in Windows-1251. As the first key on a closed cell it must neither
    // open the editor nor clear "abc".
    b.type(QString::fromUtf8("ł"));
    QVERIFY(!b.grid->editorOpen());
    QCOMPARE(b.cell(0, 1), "abc");
    QCOMPARE(b.refusals.size(), 1);
    QVERIFY(b.refusals[0].contains(QString::fromUtf8("«ł» (U+0142)")));
    QVERIFY(b.refusals[0].contains(QString::fromUtf8("Windows-1251")));

    b.key(Qt::Key_F2);
    // Typed one at a time: the first two are refused with a message each, and the euro sign is
    // accepted as the byte 88. With the refusal above, that makes three.
    b.type(QString::fromUtf8("é中€"));
    QCOMPARE(b.grid->editor()->text(), QString::fromUtf8("abc€"));
    QCOMPARE(b.cell(0, 1), "abc\x88");
    QCOMPARE(b.refusals.size(), 3);

    // Nor can anything else bring such a character in.
    b.grid->editor()->insert(QString::fromUtf8("😀"));
    QCOMPARE(b.cell(0, 1), "abc\x88");
    QVERIFY(b.failures.empty());
}

void GridTest::aPasteIntoTheEditorIsTakenWholeOrRefusedWhole()
{
    GridBench b;
    b.load("abc;\r\n");
    b.key(Qt::Key_F2);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("x€"));
    b.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.cell(0, 1), "abcx\x88");

    // `named` is what the message has to mention for that clipboard text.
    const struct {
        const char* clipboard;
        const char* named;
    } refused[] = {
        {"ok 中", "«中»"},
        {"a;b", "«;»"},
        {"x\r\ny", "перевод строки"},
        {"x\ty", "табуляция"},
    };
    for (const auto& paste : refused) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(paste.clipboard));
        b.key(Qt::Key_V, Qt::ControlModifier);
        // Looks at the latest message, so each paste is checked against its own refusal. The
        // clipboard text is printed if the check fails.
        QVERIFY2(b.refusals.last().contains(QString::fromUtf8(paste.named)), paste.clipboard);
        // Not even the acceptable part of a paste goes in: "ok " before the refused character is
        // left out too.
        QCOMPARE(b.cell(0, 1), "abcx\x88");
        QVERIFY(b.grid->editorOpen());
    }
    // One message for each refused paste, even where the text has two bad characters, as with CR
    // and LF, and none for the paste that was taken.
    QCOMPARE(b.refusals.size(), 4);
    QVERIFY(b.failures.empty());
}

void GridTest::movingWithoutEditorAndShiftSelects()
{
    GridBench b;
    b.load(kThreeByThree);
    b.key(Qt::Key_Up);  // the header row is out of reach
    QCOMPARE(b.current(), QPoint(0, 1));
    b.key(Qt::Key_End);
    QCOMPARE(b.current(), QPoint(2, 1));
    b.key(Qt::Key_Home);
    QCOMPARE(b.current(), QPoint(0, 1));
    b.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b.current(), QPoint(2, 3));
    // Shift keeps the anchor at (2, 3) while the current cell goes to (1, 2), so columns 1 to 2
    // and rows 2 to 3 are selected, four cells.
    b.key(Qt::Key_Left, Qt::ShiftModifier);
    b.key(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(b.current(), QPoint(1, 2));
    QCOMPARE(b.grid->selectionModel()->selectedIndexes().size(), 4);
    b.key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(b.current(), QPoint(0, 1));
    QCOMPARE(b.grid->selectionModel()->selectedIndexes().size(), 1);
    QVERIFY(!b.grid->editorOpen());
}

void GridTest::ctrlShiftKeysExtendTheSelection_data()
{
    // From the cell (1, 2) of a table of `rows` data rows and 4 columns; keys
    // are Ctrl with Shift unless "plain" says Ctrl alone.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QRect>("selected");

    // A QRect built from two corners includes both of them, so range(1, 2, 3, 4) is three columns
    // by three rows, in table coordinates.
    const auto range = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    QTest::newRow("end") << 4 << QList<int>{Qt::Key_End} << false << QPoint(3, 4) << range(1, 2, 3, 4);
    QTest::newRow("home") << 4 << QList<int>{Qt::Key_Home} << false << QPoint(0, 1) << range(0, 1, 1, 2);
    QTest::newRow("down") << 4 << QList<int>{Qt::Key_Down} << false << QPoint(1, 4) << range(1, 2, 1, 4);
    QTest::newRow("up") << 4 << QList<int>{Qt::Key_Up} << false << QPoint(1, 1) << range(1, 1, 1, 2);
    QTest::newRow("right") << 4 << QList<int>{Qt::Key_Right} << false << QPoint(3, 2) << range(1, 2, 3, 2);
    QTest::newRow("left") << 4 << QList<int>{Qt::Key_Left} << false << QPoint(0, 2) << range(0, 2, 1, 2);
    // End extends to (3, 4), and Home then measures from the anchor (1, 2) again: rows 3 and 4 and
    // columns 2 and 3 drop out, leaving columns 0 to 1 and rows 1 to 2.
    QTest::newRow("end, then home from the same anchor")
        << 4 << QList<int>{Qt::Key_End, Qt::Key_Home} << false << QPoint(0, 1) << range(0, 1, 1, 2);
    QTest::newRow("end of a table far longer than the view")
        << 20000 << QList<int>{Qt::Key_End} << false << QPoint(3, 20000) << range(1, 2, 3, 20000);
    // The plain cases start with Shift+Right, which puts the current cell at (2, 2); Ctrl+Down
    // therefore ends in column 2, not 1.
    QTest::newRow("ctrl+down alone moves and collapses")
        << 4 << QList<int>{Qt::Key_Down} << true << QPoint(2, 4) << range(2, 4, 2, 4);
    // Ctrl+Right goes to (3, 2) and Ctrl+End to (3, 4), where one cell is left selected.
    QTest::newRow("ctrl+end alone after a selection collapses it")
        << 4 << QList<int>{Qt::Key_Right, Qt::Key_End} << true << QPoint(3, 4) << range(3, 4, 3, 4);
}

void GridTest::ctrlShiftKeysExtendTheSelection()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, keys);
    QFETCH(bool, plain);
    QFETCH(QPoint, current);
    QFETCH(QRect, selected);

    GridBench b;
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += "a;b;c;d;\r\n";
    b.load(text);
    b.grid->goToCell(1, 2);
    if (plain)
        b.key(Qt::Key_Right, Qt::ShiftModifier);  // a range that Ctrl alone gives up
    for (const int key : keys)
        b.key(Qt::Key(key), plain ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(b.current(), current);
    QRect range;
    // A selection may consist of several ranges, so they are joined into one bounding rectangle.
    // The added 1 turns model rows into table rows, with the header as row 0.
    for (const QItemSelectionRange& part : b.grid->selectionModel()->selection())
        range = range.united(QRect(QPoint(part.left(), part.top() + 1), QPoint(part.right(), part.bottom() + 1)));
    QCOMPARE(range, selected);
    QVERIFY(!b.grid->editorOpen());
}

void GridTest::draggedWidthsFollowTheTable()
{
    GridBench b;
    b.load(kThreeByThree);
    auto* header = b.grid->horizontalHeader();
    b.dragBorder(1, 50);
    QCOMPARE(b.table.ColWidths(1), 150);
    QCOMPARE(header->sectionSize(1), 151);  // and its grid line
    QCOMPARE(b.table.ColWidths(0), 100);

    // A width below 2 is ignored.
    b.dragBorder(1, -149);
    // 150 - 149 would be 1, so the drag is dropped entirely and the width stays 150, not clamped
    // to 2.
    QCOMPARE(b.table.ColWidths(1), 150);
    b.dragBorder(1, -148);
    // 150 - 148 is 2, the smallest width a drag can set.
    QCOMPARE(b.table.ColWidths(1), 2);

    // A new default width drops every dragged one.
    b.table.SetDefaultColWidth(70);
    QCOMPARE(header->sectionSize(1), 71);
    QCOMPARE(header->sectionSize(2), 71);

    // Without a header row no border can be dragged.
    b.table.SetRowCount(1);
    QVERIFY(header->isHidden());
}

void GridTest::draggedWidthKeptByReadTableLFDroppedByReadTableCR()
{
    GridBench b;
    vt::test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    // Both readers take a file path, so the text has to be on disk and can be read again
    // unchanged.
    vt::test::writeBytes(file, kThreeByThree);
    vt::ReadTableCR(b.table, file);
    b.dragBorder(1, 30);
    b.dragBorder(2, 20);
    QCOMPARE(b.table.ColWidths(1), 130);

    // Reading the same file this way replaces the cells but leaves the dragged widths, 100 + 30
    // and 100 + 20.
    vt::ReadTableLF(b.table, file);
    QCOMPARE(b.table.ColWidths(1), 130);
    QCOMPARE(b.table.ColWidths(2), 120);
    QCOMPARE(b.grid->horizontalHeader()->sectionSize(1), 131);

    // The other reader goes back to the default width of 100 for each column dragged above.
    vt::ReadTableCR(b.table, file);
    QCOMPARE(b.table.ColWidths(1), 100);
    QCOMPARE(b.table.ColWidths(2), 100);
    QCOMPARE(b.grid->horizontalHeader()->sectionSize(1), 101);
}

void GridTest::widthZeroOrLessDrawsNoColumn()
{
    GridBench b;
    b.load(kThreeByThree);
    b.table.SetDefaultColWidth(0);
    // A column of width 0 loses its grid line too; otherwise its section would be 1 pixel.
    QCOMPARE(b.grid->horizontalHeader()->sectionSize(0), 0);
    b.table.SetDefaultColWidth(-40);
    // The table keeps the negative width as given; it is the header that draws it as nothing.
    QCOMPARE(b.table.DefaultColWidth(), -40);
    QCOMPARE(b.grid->horizontalHeader()->length(), 0);
    b.table.SetDefaultColWidth(1);
    // From width 1 on, the grid line is added again: 1 + 1.
    QCOMPARE(b.grid->horizontalHeader()->sectionSize(2), 2);
}

void GridTest::hugeWidthsOverManyColumnsStillDrawAndScroll()
{
    // 3,000 columns at the widest the width box takes would add up past what
    // the header can count: the grid then drew nothing and End went nowhere.
    GridBench b;
    std::string line;
    for (int col = 0; col < 3000; ++col)
        line += "c" + std::to_string(col) + ";";
    b.load(line + "\r\n" + line + "\r\n");
    b.table.SetDefaultColWidth(999'999'999);
    QHeaderView* header = b.grid->horizontalHeader();
    // 3,000 columns of 999,999,999 pixels come to about 3 * 10^12, far past the 2,147,483,647 an
    // int can hold. A positive length shows that the sum did not wrap round.
    QVERIFY(header->length() > 0);
    // An even share of the int range is about 715,827 pixels a column, so the sections can be cut
    // down to fit and still be wider than this bound.
    QVERIFY(header->sectionSize(0) > 100'000);
    b.grid->setFocus();
    QTest::keyClick(b.grid, Qt::Key_End);
    QCOMPARE(b.grid->currentCell(), QPoint(2999, 1));
    // Only the column matters here. It is far wider than the viewport, so the check asks for an
    // overlap, not for the whole cell to be in view.
    const QRect last = b.grid->visualRect(b.grid->model()->index(1, 2999));
    QVERIFY(last.intersects(b.grid->viewport()->rect()));
    // Fewer columns may each be wider again.
    b.table.SetColCount(3);
    QVERIFY(header->sectionSize(0) > 700'000);
}

// The test class is declared in a source file, so the code that moc generates for it is included
// here, after the class.
QTEST_MAIN(GridTest)
#include "grid_test.moc"
