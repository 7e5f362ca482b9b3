// The grid's window over tables of more rows or columns than a view is
// given: keys past its edge, Ctrl+End, going to a far row, edits, undo and
// range commands there all land on the table cells the user sees. Small caps
// stand in for the real ones, which the last case checks on a large table.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QTest>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <string>

#include "table/cell_table.h"
#include "table/table_reader.h"
#include "ui/filter/filter_bar.h"
#include "ui/find/grid_search.h"
#include "ui/form_bench.h"
#include "ui/grid/cell_editor.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/header_row.h"
#include "ui/grid/string_grid.h"
#include "ui/keyboard.h"

using vt::test::FormBench;
using vt::test::pressKey;

namespace {

constexpr int kRows = 50;
constexpr int kCols = 12;

// "r7c3" in row 7, column 3 (the grid's header row is row 0).
std::string tableText()
{
    std::string text;
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 0; col < kCols; ++col)
            text += "r" + std::to_string(row) + "c" + std::to_string(col) + ";";
        text += "\r\n";
    }
    return text;
}

// The main window over a 50 × 12 table, the grid given 10 rows and 4
// columns at a time.
struct Bench : FormBench {
    Bench()
    {
        show();
        openTable(tableText());
        model()->setWindowCaps(10, 4);
        grid()->goToCell(0, 1);
        grid()->setFocus();
    }
    // Every signal of the model, window moves included, checked as it comes.
    QAbstractItemModelTester tester{form.StringGrid1->cellModel(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    vt::ui::StringGrid* grid() const { return form.StringGrid1; }
    vt::ui::CellTableModel* model() const { return grid()->cellModel(); }
    std::string cell(int col, int row) { return std::string(form.table().Cells(col, row)); }
    // What the grid shows in its current cell.
    QString shownCurrent() const { return grid()->currentIndex().data().toString(); }
    QString windowLabel() const { return form.StatusWindow->text(); }
};

}  // namespace

class GridWindowTest : public QObject {
    Q_OBJECT

private slots:
    void keysPastTheEdgeMoveTheWindow();
    void ctrlEndAndHomeGoToTheTablesEnds();
    void goToAFarRowThenEditAndUndoThere();
    void anEditorOpenAtTheEdgeStoresIntoItsOwnCell();
    void copyClearAndDeleteActOnTheSelectedCells();
    void theWheelAtTheEndOfTheScrollBarMovesTheWindow();
    void findAndTheFilterReachRowsPastTheWindow();
    void rowNumbersAreTheTablesOwn();
    void frozenColumnsAndFilterBoxesKeepToTheirColumns();
    void theHeaderShowsTheWidthsOfTheWindowsColumns();
    void aTableThatFitsIsShownWhole();
    void realCapsBoundTheView();
};

void GridWindowTest::keysPastTheEdgeMoveTheWindow()
{
    Bench b;
    QCOMPARE(b.model()->rowCount(), 10);
    QCOMPARE(b.model()->columnCount(), 4);
    QCOMPARE(b.windowLabel(), QString::fromUtf8("Показаны строки 1–10 из 50, столбцы 0–3 из 12"));
    for (int i = 0; i < 9; ++i)
        pressKey(Qt::Key_Down);
    QCOMPARE(b.model()->windowRow(), 0);
    pressKey(Qt::Key_Down);
    // Past the edge: the window moves, the view keeps its ten rows.
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 11));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r11c0"));
    QCOMPARE(b.model()->rowCount(), 10);
    QVERIFY(b.model()->windowRow() > 0);
    QCOMPARE(b.windowLabel(), QString::fromUtf8("Показаны строки 6–15 из 50, столбцы 0–3 из 12"));
    QCOMPARE(b.form.StatusCell->text(), QString::fromUtf8("Строка 11, столбец 0"));

    for (int i = 0; i < 4; ++i)
        pressKey(Qt::Key_Right);
    QCOMPARE(b.grid()->currentCell(), QPoint(4, 11));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r11c4"));
    QCOMPARE(b.model()->columnCount(), 4);
    QCOMPARE(b.model()->headerData(b.grid()->currentIndex().column(), Qt::Horizontal).toString(), QStringLiteral("4"));

    pressKey(Qt::Key_PageDown);
    QVERIFY(b.grid()->currentCell().y() > 11);
    QCOMPARE(b.shownCurrent(), QString::fromStdString(b.cell(4, b.grid()->currentCell().y())));
    // Back up past the window's top edge, to the first row.
    for (int i = 0; i < kRows; ++i)
        pressKey(Qt::Key_Up);
    QCOMPARE(b.grid()->currentCell(), QPoint(4, 1));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r1c4"));
    QVERIFY(b.failures.empty());
}

void GridWindowTest::ctrlEndAndHomeGoToTheTablesEnds()
{
    Bench b;
    pressKey(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(kCols - 1, kRows));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r50c11"));
    QCOMPARE(b.windowLabel(), QString::fromUtf8("Показаны строки 41–50 из 50, столбцы 8–11 из 12"));
    pressKey(Qt::Key_Home);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, kRows));
    pressKey(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 1));
    pressKey(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(kCols - 1, 1));
    pressKey(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(kCols - 1, kRows));
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 1));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r1c0"));
}

void GridWindowTest::goToAFarRowThenEditAndUndoThere()
{
    Bench b;
    b.grid()->goToCell(6, 1);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->intMaximum(), kRows);
        dialog->setIntValue(40);
        dialog->accept();
    });
    pressKey(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(6, 40));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r40c6"));

    // The dialog gone, the window takes the keys again.
    b.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.form));
    b.grid()->setFocus();
    b.type(QStringLiteral("new"));
    pressKey(Qt::Key_Return);
    QCOMPARE(b.cell(6, 40), "new");
    QCOMPARE(b.shownCurrent(), QStringLiteral("new"));
    // Nothing else changed.
    QCOMPARE(b.cell(6, 39), "r39c6");
    QCOMPARE(b.cell(2, 40), "r40c2");

    // Undo from elsewhere in the table brings the cell back.
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    b.form.UndoAction->trigger();
    QCOMPARE(b.cell(6, 40), "r40c6");
    QVERIFY(b.failures.empty());
}

void GridWindowTest::anEditorOpenAtTheEdgeStoresIntoItsOwnCell()
{
    Bench b;
    b.grid()->goToCell(1, 10);  // the window's last row
    QCOMPARE(b.model()->windowRow(), 0);
    b.type(QStringLiteral("typed"));
    QVERIFY(b.grid()->editorOpen());
    // Down in the editor goes on past the edge: the text stays in row 10.
    pressKey(Qt::Key_Down);
    QVERIFY(b.model()->windowRow() > 0);
    QCOMPARE(b.cell(1, 10), "typed");
    QCOMPARE(b.cell(1, 11), "r11c1");
    QCOMPARE(b.grid()->currentCell(), QPoint(1, 11));
    b.type(QStringLiteral("more"));
    pressKey(Qt::Key_Return);
    QCOMPARE(b.cell(1, 11), "more");
    QCOMPARE(b.cell(1, 10), "typed");
}

void GridWindowTest::copyClearAndDeleteActOnTheSelectedCells()
{
    Bench b;
    // Far right and down: both offsets of the window are in use.
    b.grid()->selectRange(QRect(QPoint(7, 30), QPoint(8, 31)));
    QVERIFY(b.model()->windowRow() > 0);
    QVERIFY(b.model()->windowColumn() > 0);
    QCOMPARE(b.form.gridCommands->selectedRange(), QRect(QPoint(7, 30), QPoint(8, 31)));
    pressKey(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("r30c7\tr30c8\nr31c7\tr31c8\n"));

    pressKey(Qt::Key_Delete);
    QCOMPARE(b.cell(7, 30), "");
    QCOMPARE(b.cell(8, 31), "");
    QCOMPARE(b.cell(6, 30), "r30c6");
    QCOMPARE(b.cell(9, 31), "r31c9");
    QCOMPARE(b.cell(7, 32), "r32c7");

    // A block pasted there lands there too.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\tq\n"));
    b.grid()->goToCell(7, 30);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.cell(7, 30), "p");
    QCOMPARE(b.cell(8, 30), "q");

    // The two rows go, the rows below move up; undo brings them back.
    b.grid()->selectRange(QRect(QPoint(7, 30), QPoint(8, 31)));
    pressKey(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(b.form.table().RowCount(), kRows + 1 - 2);
    QCOMPARE(b.cell(0, 30), "r32c0");
    QCOMPARE(b.cell(0, 29), "r29c0");
    QCOMPARE(b.model()->rowCount(), 10);
    QCOMPARE(b.shownCurrent(), QString::fromStdString(b.cell(b.grid()->currentCell().x(), b.grid()->currentCell().y())));
    b.form.UndoAction->trigger();
    QCOMPARE(b.form.table().RowCount(), kRows + 1);
    QCOMPARE(b.cell(0, 30), "r30c0");
    QCOMPARE(b.cell(7, 30), "p");
    QVERIFY(b.failures.empty());
}

void GridWindowTest::theWheelAtTheEndOfTheScrollBarMovesTheWindow()
{
    Bench b;
    QScrollBar* bar = b.grid()->verticalScrollBar();
    const auto wheel = [&b](int delta) {
        QWidget* port = b.grid()->viewport();
        const QPointF at(port->width() / 2.0, port->height() / 2.0);
        QWheelEvent event(at, port->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &event);
    };
    // 40 rows at a time, more than the grid has room for.
    b.model()->setWindowCaps(40, 4);
    b.grid()->goToCell(0, 20);
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const auto topRow = [&b] { return b.model()->tableRow(b.grid()->rowAt(0)); };
    const int top = topRow();
    wheel(-120);
    QVERIFY(b.model()->windowRow() > 0);
    // The rows in view stay in view (at the scroll bar's end the last row
    // shows whole, the top one in part); the current cell stays on its cell.
    QVERIFY(std::abs(topRow() - top) <= 1);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 20));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r20c0"));
    bar->setValue(bar->minimum());
    wheel(120);
    QCOMPARE(b.model()->windowRow(), 0);
}

void GridWindowTest::findAndTheFilterReachRowsPastTheWindow()
{
    Bench b;
    const vt::ui::SearchQuery query{QStringLiteral("r44c2"), {}};
    vt::ui::findInGrid(*b.grid(), query, vt::FindDirection::Next);
    QCOMPARE(b.grid()->currentCell(), QPoint(2, 44));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r44c2"));

    // Rows 4 and 40 to 49 shown: eleven rows, a window of ten.
    b.form.FilterBar1->openBar();
    b.form.FilterBar1->box(0)->setText(QStringLiteral("r4"));
    b.form.FilterBar1->apply();
    QCOMPARE(b.model()->shownRowCount(), 11);
    QCOMPARE(b.model()->rowCount(), 10);
    b.grid()->setFocus();
    pressKey(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(kCols - 1, 49));
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 4));
    // A command aimed at a hidden row ends the filter and goes there.
    b.grid()->revealCell(0, 30);
    QVERIFY(!b.model()->filtered());
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 30));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r30c0"));
}

void GridWindowTest::rowNumbersAreTheTablesOwn()
{
    Bench b;
    auto* toggle = b.form.findChild<QAction*>(QStringLiteral("RowNumbersAction"));
    QVERIFY(toggle != nullptr);
    QVERIFY(b.form.ViewMenu->actions().contains(toggle));
    QHeaderView* numbers = b.grid()->verticalHeader();
    // Off at first: the cells begin at the grid's left edge.
    QVERIFY(!toggle->isChecked());
    QVERIFY(numbers->isHidden());
    const int cellsLeft = b.grid()->viewport()->x();

    toggle->trigger();
    QVERIFY(numbers->isVisibleTo(b.grid()));
    QVERIFY(b.grid()->viewport()->x() >= cellsLeft + numbers->fontMetrics().horizontalAdvance("50"));
    // The number beside each row shown is its table row, the one the status
    // bar and «Перейти к строке» name, also past the window's start.
    const auto numberBeside = [&b](const QPoint& cell) {
        const QModelIndex index = b.model()->indexOfCell(cell.x(), cell.y());
        return b.model()->headerData(index.row(), Qt::Vertical).toString();
    };
    QCOMPARE(numberBeside(QPoint(0, 1)), "1");
    b.grid()->goToCell(0, 45);
    QVERIFY(b.model()->windowRow() > 0);
    QCOMPARE(numberBeside(QPoint(0, 45)), "45");
    QCOMPARE(numberBeside(b.grid()->currentCell()), QString::number(b.grid()->currentCell().y()));

    // Filtered: the numbers of the rows let through.
    b.form.FilterBar1->openBar();
    b.form.FilterBar1->box(0)->setText(QStringLiteral("r4"));
    b.form.FilterBar1->apply();
    QStringList shown;
    for (int row = 0; row < b.model()->rowCount(); ++row)
        shown << b.model()->headerData(row, Qt::Vertical).toString();
    QCOMPARE(shown.first(), "4");
    QVERIFY(shown.contains("40"));
    QVERIFY(!shown.contains("5"));

    // The filter's boxes move with the cells, both ways.
    QCOMPARE(b.form.FilterBar1->box(0)->x(), b.grid()->viewport()->x());
    toggle->trigger();
    QVERIFY(numbers->isHidden());
    QCOMPARE(b.grid()->viewport()->x(), cellsLeft);
    QCOMPARE(b.form.FilterBar1->box(0)->x(), cellsLeft);
}

void GridWindowTest::frozenColumnsAndFilterBoxesKeepToTheirColumns()
{
    Bench b;
    // Frozen columns would be other columns after a move sideways.
    b.grid()->goToCell(2, 1);
    b.form.FreezeAction->trigger();
    QCOMPARE(b.grid()->frozenColumns(), 0);

    // A box's text filters the column the box stood under when typed; a
    // move sideways empties the boxes and shows every row again.
    b.form.FilterBar1->openBar();
    b.form.FilterBar1->box(1)->setText(QStringLiteral("c1"));
    b.form.FilterBar1->apply();
    QVERIFY(b.model()->filtered());
    QCOMPARE(b.model()->shownRowCount(), kRows);
    b.form.FilterBar1->box(1)->setText(QStringLiteral("r2c1"));
    b.form.FilterBar1->apply();
    QCOMPARE(b.model()->shownRowCount(), 1);
    b.grid()->goToCell(9, 2);
    QCOMPARE(b.grid()->currentCell(), QPoint(9, 2));
    QTRY_VERIFY(!b.model()->filtered());
    QVERIFY(b.form.FilterBar1->box(1)->text().isEmpty());
    QCOMPARE(b.grid()->currentCell(), QPoint(9, 2));
    QCOMPARE(b.shownCurrent(), QStringLiteral("r2c9"));
}

void GridWindowTest::theHeaderShowsTheWidthsOfTheWindowsColumns()
{
    Bench b;
    b.form.table().SetColWidth(9, 40);
    QHeaderView* header = b.grid()->horizontalHeader();
    const int usual = header->sectionSize(0);
    b.grid()->goToCell(9, 1);
    const int section = b.grid()->currentIndex().column();
    QCOMPARE(header->sectionSize(section), 41);  // the column and its grid line
    // A border dragged in the window widens the table's column under it.
    vt::ui::HeaderRow* row = b.grid()->headerRow();
    const int line = row->sectionViewportPosition(section) + row->sectionSize(section) - 1;
    QTest::mousePress(row->viewport(), Qt::LeftButton, {}, QPoint(line + 1, 5));
    QTest::mouseMove(row->viewport(), QPoint(line + 21, 5));
    QTest::mouseRelease(row->viewport(), Qt::LeftButton, {}, QPoint(line + 21, 5));
    QCOMPARE(b.form.table().ColWidths(9), 60);
    QCOMPARE(header->sectionSize(section), 61);
    b.grid()->goToCell(0, 1);
    QCOMPARE(header->sectionSize(0), usual);
    QCOMPARE(header->count(), 4);
}

void GridWindowTest::aTableThatFitsIsShownWhole()
{
    Bench b;
    b.model()->setWindowCaps(kRows, kCols);
    QVERIFY(!b.model()->rowsWindowed());
    QVERIFY(!b.model()->columnsWindowed());
    QCOMPARE(b.model()->rowCount(), kRows);
    QCOMPARE(b.model()->columnCount(), kCols);
    QVERIFY(!b.form.StatusWindow->isVisible());
    // A table that grows past the cap by a paste is windowed from then on,
    // with the current cell kept on its table cell.
    b.grid()->goToCell(0, kRows);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\n"));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.cell(0, kRows + 1), "y");
    QVERIFY(b.model()->rowsWindowed());
    QCOMPARE(b.model()->rowCount(), kRows);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, kRows));
    QCOMPARE(b.shownCurrent(), QStringLiteral("x"));
}

void GridWindowTest::realCapsBoundTheView()
{
    using vt::ui::CellTableModel;
    FormBench b;
    b.show();
    // A line of `;` makes a column each; bare line ends make a row each.
    b.openTable(std::string(CellTableModel::kMaxViewColumns * 3, ';'));
    CellTableModel* model = b.form.StringGrid1->cellModel();
    QCOMPARE(model->columnCount(), CellTableModel::kMaxViewColumns);
    QCOMPARE(b.form.StringGrid1->horizontalHeader()->count(), CellTableModel::kMaxViewColumns);
    // The filter bar makes boxes for the window's columns only.
    b.form.FilterBar1->openBar();
    QVERIFY(b.form.FilterBar1->findChildren<QLineEdit*>().size() <= CellTableModel::kMaxViewColumns);
    b.form.FilterBar1->closeBar();

    b.openTable(std::string(std::size_t{CellTableModel::kMaxViewRows} + 5000, '\n'));
    QCOMPARE(model->rowCount(), CellTableModel::kMaxViewRows);
    pressKey(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b.form.StringGrid1->currentCell().y(), b.form.table().RowCount() - 1);
}

QTEST_MAIN(GridWindowTest)
#include "grid_window_test.moc"
