// The row filter in the main window: which rows it shows, and editing,
// paste, find, undo and the row commands on the rows shown; a save writes
// every row.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "table/temp_dir.h"
#include "ui/filter/filter_bar.h"
#include "ui/find/grid_search.h"
#include "ui/form_bench.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/string_grid.h"
#include "ui/keyboard.h"
#include "ui/windows/Unit1.h"

using vt::test::FormBench;

namespace {

// Ships 1, 3 and 5 carry lasers; 2 and 4 do not.
const std::string kTable =
    "s1;laser;\r\n"
    "s2;gun;\r\n"
    "s3;Laser;\r\n"
    "s4;gun;\r\n"
    "s5;LASER x;\r\n";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Filtered : FormBench {
    Filtered()
    {
        show();
        openTable(kTable);
        form.StringGrid1->setFocus();
    }
    void filter(int col, const QString& text)
    {
        form.FilterBar1->toggleAction()->trigger();
        form.FilterBar1->box(col)->setText(text);
        form.FilterBar1->apply();
    }
    // The table rows the grid shows.
    QList<int> shown() const
    {
        const vt::ui::CellTableModel* model = form.StringGrid1->cellModel();
        QList<int> rows;
        for (int i = 0; i < model->rowCount(); ++i)
            rows.append(model->tableRow(i));
        return rows;
    }
    std::string cell(int col, int row) { return std::string(form.table().Cells(col, row)); }
    QString status() const { return form.StatusFilter->text().replace(QChar(0x00A0), QLatin1Char(' ')); }
};

}  // namespace

class FilterTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheRowsThatHoldEveryText();
    void editsPasteAndFindWorkOnTheRowsShown();
    void rowCommandsAndUndoWorkOnTheRowsShown();
    void savingWritesEveryRowAndClearingKeepsTheCell();
    void goingToAHiddenRowShowsEveryRow();
    void aPasteThatGrowsRowsAndColumnsKeepsTheFilter();
    void tabReachesTheBoxesOfColumnsOutOfView();
};

void FilterTest::showsTheRowsThatHoldEveryText()
{
    Filtered f;
    QCOMPARE(f.form.FilterBar1->toggleAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    f.filter(1, QStringLiteral("laser"));
    QCOMPARE(f.shown(), (QList<int>{1, 3, 5}));
    QVERIFY(f.form.StatusFilter->isVisible());
    QCOMPARE(f.status(), QStringLiteral("Показано 3 из 5 строк"));
    QCOMPARE(vt::ui::shownRowsText(12, 3400), QStringLiteral("Показано 12 из 3\u00A0400 строк"));

    f.form.FilterBar1->box(1)->setText(QStringLiteral("=laser"));
    f.form.FilterBar1->apply();
    QCOMPARE(f.shown(), (QList<int>{1, 3}));
    f.form.FilterBar1->box(0)->setText(QStringLiteral("3"));
    f.form.FilterBar1->apply();
    QCOMPARE(f.shown(), (QList<int>{3}));

    // The same command closes the bar and shows every row.
    f.form.FilterBar1->toggleAction()->trigger();
    QVERIFY(!f.form.FilterBar1->isVisible());
    QCOMPARE(f.shown(), (QList<int>{1, 2, 3, 4, 5}));
    QVERIFY(!f.form.StatusFilter->isVisible());
}

void FilterTest::editsPasteAndFindWorkOnTheRowsShown()
{
    Filtered f;
    f.filter(1, QStringLiteral("laser"));
    vt::ui::StringGrid* grid = f.form.StringGrid1;
    grid->setFocus();

    // Typing into the second row shown writes table row 3.
    grid->goToCell(0, 3);
    f.type(QStringLiteral("t3"));
    vt::test::pressKey(Qt::Key_Return);
    QCOMPARE(f.cell(0, 3), std::string("t3"));

    // Two lines pasted at the first row shown go into rows 1 and 3, not 2.
    grid->goToCell(0, 1);
    QApplication::clipboard()->setText(QStringLiteral("p1\np3\n"));
    f.form.gridCommands->paste();
    QCOMPARE(f.cell(0, 1), std::string("p1"));
    QCOMPARE(f.cell(0, 2), std::string("s2"));
    QCOMPARE(f.cell(0, 3), std::string("p3"));

    // Find passes over the hidden rows: "s4" is not found, "s5" is.
    grid->goToCell(1, 3);
    QVERIFY(vt::ui::findInGrid(*grid, {QStringLiteral("s"), {}}, vt::FindDirection::Next).found);
    QCOMPARE(grid->currentCell(), QPoint(0, 5));
    QVERIFY(!vt::ui::findInGrid(*grid, {QStringLiteral("gun"), {}}, vt::FindDirection::Next).found);
    // Replace all leaves the hidden rows alone.
    vt::ui::replaceAllInGrid(*grid, {QStringLiteral("s"), {}}, QStringLiteral("z"));
    QCOMPARE(f.cell(0, 5), std::string("z5"));
    QCOMPARE(f.cell(0, 4), std::string("s4"));
}

void FilterTest::rowCommandsAndUndoWorkOnTheRowsShown()
{
    Filtered f;
    f.filter(1, QStringLiteral("laser"));
    vt::ui::StringGrid* grid = f.form.StringGrid1;
    grid->setFocus();
    // Rows going in and out of a filtered view are told as the model's own.
    QAbstractItemModelTester tester(grid->cellModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Ctrl+- on the first two rows shown takes rows 1 and 3, not row 2.
    grid->selectRange(QRect(0, 1, 1, 3));
    f.form.gridCommands->DeleteRowsAction->trigger();
    QCOMPARE(f.cell(0, 1), std::string("s2"));
    QCOMPARE(f.cell(0, 2), std::string("s4"));
    QCOMPARE(f.cell(0, 3), std::string("s5"));
    QCOMPARE(f.shown(), (QList<int>{3}));
    QCOMPARE(f.status(), QStringLiteral("Показано 1 из 3 строк"));
    // One undo brings both back, shown again.
    f.form.UndoClick();
    QCOMPARE(f.cell(0, 3), std::string("s3"));
    QCOMPARE(f.shown(), (QList<int>{1, 3, 5}));

    // A row put in while filtered stays shown, though it holds no "laser".
    grid->goToCell(0, 3);
    f.form.gridCommands->InsertRowAction->trigger();
    QCOMPARE(f.shown(), (QList<int>{1, 3, 4, 6}));
    QCOMPARE(grid->currentCell(), QPoint(0, 3));
    f.form.Button1Click();  // and one added at the bottom
    QCOMPARE(f.shown(), (QList<int>{1, 3, 4, 6, 7}));
    f.form.Button2Click();  // and taken away again
    QCOMPARE(f.shown(), (QList<int>{1, 3, 4, 6}));
    f.form.Button1Click();
    // Until the filter changes.
    f.form.FilterBar1->apply();
    QCOMPARE(f.shown(), (QList<int>{1, 4, 6}));
}

void FilterTest::savingWritesEveryRowAndClearingKeepsTheCell()
{
    Filtered f;
    f.filter(1, QStringLiteral("gun"));
    vt::ui::StringGrid* grid = f.form.StringGrid1;
    grid->setFocus();
    grid->goToCell(1, 4);
    f.type(QStringLiteral("cannon"));
    vt::test::pressKey(Qt::Key_Return);
    QVERIFY(f.form.workspace().saveShown());
    QCOMPARE(readFile(f.dir.file("TShips.txt")),
             std::string("s1;laser;\r\ns2;gun;\r\ns3;Laser;\r\ns4;cannon;\r\ns5;LASER x;\r\n"));

    grid->goToCell(1, 4);
    f.form.FilterBar1->closeBar();
    QCOMPARE(grid->currentCell(), QPoint(1, 4));
    QCOMPARE(f.shown().size(), 5);

    // A load shows every row and empties the boxes.
    f.filter(1, QStringLiteral("gun"));
    f.openTable(kTable);
    QCOMPARE(f.shown().size(), 5);
    QVERIFY(f.form.FilterBar1->box(1)->text().isEmpty());
}

void FilterTest::goingToAHiddenRowShowsEveryRow()
{
    // «Перейти к строке», a difference (F7, the panel) and a match of the
    // search of all tables go to a cell through revealCell: a row the filter
    // hides ends the filter, with a word in the status bar, and is gone to.
    Filtered f;
    vt::ui::StringGrid* grid = f.form.StringGrid1;
    f.filter(1, QStringLiteral("laser"));
    grid->revealCell(1, 3);  // shown: the filter stays
    QCOMPARE(f.shown(), (QList<int>{1, 3, 5}));
    QCOMPARE(grid->currentCell(), QPoint(1, 3));

    grid->revealCell(1, 4);
    QCOMPARE(f.shown(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(grid->currentCell(), QPoint(1, 4));
    QVERIFY(!f.form.FilterBar1->isVisible());
    QVERIFY(!f.form.FilterBar1->toggleAction()->isChecked());
    QVERIFY(f.form.FilterBar1->box(1)->text().isEmpty());
    QVERIFY(!f.form.StatusFilter->isVisible());
    QCOMPARE(f.form.findChild<QLabel*>(QStringLiteral("StatusMessage"))->text(),
             QStringLiteral("Фильтр снят: строка 4 была им скрыта"));

    // A filter that shows no row, or a delete of every row shown, is no
    // going to a hidden row: the filter stays.
    f.filter(1, QStringLiteral("nothing"));
    QCOMPARE(f.shown(), QList<int>());
    QVERIFY(f.form.FilterBar1->isVisible());
    f.form.FilterBar1->box(1)->setText(QStringLiteral("gun"));
    f.form.FilterBar1->apply();
    grid->selectRange(QRect(0, 2, 1, 3));
    f.form.gridCommands->DeleteRowsAction->trigger();
    QCOMPARE(f.shown(), QList<int>());
    QVERIFY(f.form.FilterBar1->isVisible());
}

void FilterTest::aPasteThatGrowsRowsAndColumnsKeepsTheFilter()
{
    Filtered f;
    vt::ui::StringGrid* grid = f.form.StringGrid1;
    f.filter(1, QStringLiteral("laser"));
    QAbstractItemModelTester tester(grid->cellModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two lines of three cells at the last row shown, second column: one
    // row and one column more.
    grid->goToCell(1, 5);
    QApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td\n"));
    f.form.gridCommands->paste();
    QCOMPARE(f.form.table().ColCount(), 3);
    QCOMPARE(f.cell(2, 6), std::string("d"));
    QCOMPARE(f.shown(), (QList<int>{1, 3, 5, 6}));
    QVERIFY(f.form.FilterBar1->isVisible());
    QCOMPARE(f.form.FilterBar1->box(1)->text(), QStringLiteral("laser"));
    QCOMPARE(f.status(), QStringLiteral("Показано 4 из 6 строк"));
    QCOMPARE(grid->currentCell(), QPoint(1, 5));

    // Its undo takes both away again, the filter still on.
    f.form.UndoClick();
    QCOMPARE(f.form.table().ColCount(), 2);
    QCOMPARE(f.shown(), (QList<int>{1, 3, 5}));
    QCOMPARE(f.status(), QStringLiteral("Показано 3 из 5 строк"));
}

void FilterTest::tabReachesTheBoxesOfColumnsOutOfView()
{
    // 40 columns, far more than the window shows: Tab from the first box
    // goes through every box, the grid scrolling each one's column into view,
    // and not on into the grid to type over a cell.
    FormBench b;
    b.show();
    std::string text;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 40; ++col)
            text += "r" + std::to_string(row) + "c" + std::to_string(col) + ";";
        text += "\r\n";
    }
    b.openTable(text);
    vt::ui::FilterBar* bar = b.form.FilterBar1;
    bar->toggleAction()->trigger();
    QCOMPARE(QApplication::focusWidget(), bar->box(0));
    for (int col = 1; col < 40; ++col) {
        vt::test::pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar->box(col));
        const QRect place = bar->box(col)->geometry();
        QVERIFY2(place.left() >= 0 && place.right() < bar->width(), qPrintable(QString::number(col)));
    }
    vt::test::typeText(QStringLiteral("r2c39"));
    bar->apply();
    QCOMPARE(b.form.StringGrid1->cellModel()->rowCount(), 1);
    // The box typed in stays in view as the filter follows it.
    QCOMPARE(QApplication::focusWidget(), bar->box(39));
    QVERIFY(bar->box(39)->geometry().left() >= 0);
    QCOMPARE(b.form.table().Cells(0, 3), std::string_view("r2c0"));
}

QTEST_MAIN(FilterTest)
#include "filter_test.moc"
