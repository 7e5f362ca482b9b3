// The check of the shown table in the main window: the marks and their
// legend, the list «Замечания», F8 and Shift+F8, Escape in the list, and
// marks that follow edits beside a comparison and a filter, with nothing
// written.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "table/temp_dir.h"
#include "ui/check/check_commands.h"
#include "ui/check/check_session.h"
#include "ui/check/findings_panel.h"
#include "ui/compare/compare_commands.h"
#include "ui/compare/compare_session.h"
#include "ui/filter/filter_bar.h"
#include "ui/form_bench.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/Unit1.h"

using vt::test::FormBench;
using vt::ui::CellTableModel;
using vt::ui::CheckSession;
using vt::ui::CompareSession;

namespace {

// Under a heading line, prices in column 1, whole numbers but for "2,5" in
// row 4 and "1О" (a Cyrillic О) in row 10; in column 2 "gun" in the even rows
// and "laser" in the odd ones.
std::string pricesTable()
{
    std::string text = "1;3;\r\n";
    for (int i = 0; i < 40; ++i) {
        const std::string price = i == 2 ? "2,5" : i == 8 ? "1\xCE" : std::to_string(10 + i);
        text += "ship_" + std::to_string(i) + ";" + price + ";" + (i % 2 ? "laser" : "gun") + ";\r\n";
    }
    return text;
}

QColor background(FormBench& b, int col, int row)
{
    return b.form.StringGrid1->cellModel()->indexOfCell(col, row).data(Qt::BackgroundRole).value<QColor>();
}

QString statusText(FormBench& b)
{
    return b.form.StatusCheck->text().replace(QChar(0x00A0), QLatin1Char(' '));
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

class CheckTest : public QObject {
    Q_OBJECT

private slots:
    void marksListsAndSteps();
    void marksFollowEditsBesideAComparisonAndAFilter();
    void findsCellsBeyondAWindowOfRows();
};

void CheckTest::marksListsAndSteps()
{
    FormBench b;
    b.show();
    b.openTable(pricesTable());
    vt::ui::CheckCommands* check = b.form.checkCommands;
    QVERIFY(!check->NextFindingAction->isEnabled());

    check->CheckTableAction->trigger();
    QVERIFY(b.failures.empty());
    QCOMPARE(background(b, 1, 4), CheckSession::kFindingBackground);
    QCOMPARE(background(b, 1, 10), CheckSession::kFindingBackground);
    QVERIFY(!background(b, 1, 5).isValid());
    // A colour of its own, and a legend that shows it.
    for (const QColor& other : {CompareSession::kChangedBackground, CompareSession::kAddedBackground,
                                CellTableModel::kChangedBackground})
        QVERIFY(CheckSession::kFindingBackground != other);
    QVERIFY(b.form.StatusCheck->isVisible());
    QVERIFY(statusText(b).contains(CheckSession::kFindingBackground.name()));
    QVERIFY(statusText(b).contains(QStringLiteral("Замечаний: 2")));

    QTableView* list = check->panel()->list();
    QVERIFY(check->panel()->isVisible());
    QCOMPARE(check->panel()->windowTitle(), QStringLiteral("Замечания"));
    QCOMPARE(list->model()->rowCount(), 2);
    const auto listed = [&](int line, int column) { return list->model()->index(line, column).data().toString(); };
    QCOMPARE(listed(0, 0), QStringLiteral("4"));
    QCOMPARE(listed(0, 1), QStringLiteral("1"));
    QCOMPARE(listed(0, 2), QStringLiteral("2,5"));
    QCOMPARE(listed(0, 3), QStringLiteral("в столбце 1 целые числа, здесь «2,5» (запятая вместо точки)"));
    QCOMPARE(listed(1, 2), QStringLiteral("1О"));

    // F8 and Shift+F8 from the current cell, and round.
    QCOMPARE(check->NextFindingAction->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(check->PreviousFindingAction->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    b.form.StringGrid1->goToCell(2, 5);
    check->NextFindingAction->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 10));
    QVERIFY(statusText(b).contains(QStringLiteral("Замечание 2 из 2")));
    check->NextFindingAction->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 4));
    QVERIFY(statusText(b).contains(QStringLiteral("Замечание 1 из 2")));
    check->PreviousFindingAction->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 10));
    b.form.StringGrid1->goToCell(0, 1);
    QVERIFY(statusText(b).contains(QStringLiteral("Замечаний: 2")));

    // Enter on a line goes to its cell; Escape in the list ends the check.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 4));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!check->session().active());
    QVERIFY(!background(b, 1, 4).isValid());
    QVERIFY(!check->panel()->isVisible());
    QVERIFY(!b.form.StatusCheck->isVisible());

    // «Снять отметки» ends it too.
    check->CheckTableAction->trigger();
    QVERIFY(check->session().active());
    check->ClearMarksAction->trigger();
    QVERIFY(!check->session().active());
    QVERIFY(!background(b, 1, 10).isValid());
}

void CheckTest::marksFollowEditsBesideAComparisonAndAFilter()
{
    FormBench b;
    b.show();
    b.openTable(pricesTable());
    const std::string path = b.dir.file("TShips.txt");
    const std::string before = fileBytes(path);
    vt::test::writeBytes(b.dir.file("TShips.txt.old"), before);
    vt::ui::CheckCommands* check = b.form.checkCommands;
    check->CheckTableAction->trigger();
    b.form.compareCommands->CompareBackupAction->trigger();
    QVERIFY(b.failures.empty());

    // A slip typed into another row is marked; where the comparison marks
    // the same cell, the check's mark shows.
    b.form.edits().type(1, 6, "1 5");
    b.form.edits().finishTyping();
    b.form.compareCommands->session().refresh();
    QTRY_COMPARE(background(b, 1, 6), CheckSession::kFindingBackground);
    QCOMPARE(check->panel()->list()->model()->rowCount(), 3);
    // The slip mended: its mark goes, the comparison's shows.
    b.form.edits().type(1, 4, "12");
    b.form.edits().finishTyping();
    b.form.compareCommands->session().refresh();
    QTRY_COMPARE(background(b, 1, 4), CompareSession::kChangedBackground);
    QTRY_COMPARE(check->panel()->list()->model()->rowCount(), 2);

    // Under a filter that hides row 10, F8 still reaches its finding: the
    // filter gives way, as for any cell gone to.
    b.form.FilterBar1->toggleAction()->trigger();
    b.form.FilterBar1->box(2)->setText(QStringLiteral("laser"));
    b.form.FilterBar1->apply();
    QVERIFY(b.form.StringGrid1->cellModel()->filtered());
    b.form.StringGrid1->goToCell(0, 7);
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(0, 7));
    check->NextFindingAction->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 10));

    // The check wrote nothing.
    QCOMPARE(fileBytes(path), before);
    QVERIFY(b.failures.empty());
}

void CheckTest::findsCellsBeyondAWindowOfRows()
{
    // A table too large to show whole is shown through a window of rows;
    // F8 brings a finding far below it into the window, marked.
    FormBench b;
    b.show();
    b.form.StringGrid1->cellModel()->setWindowCaps(10, 4);
    b.openTable(pricesTable());
    b.form.checkCommands->CheckTableAction->trigger();
    b.form.StringGrid1->goToCell(1, 5);
    b.form.checkCommands->NextFindingAction->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 10));
    QCOMPARE(background(b, 1, 10), CheckSession::kFindingBackground);
    b.form.edits().type(1, 10, "18");
    b.form.edits().finishTyping();
    // Edited: the yellow of an unsaved edit in place of the mark.
    QTRY_COMPARE(background(b, 1, 10), CellTableModel::kChangedBackground);
    QCOMPARE(b.form.checkCommands->session().lint().findings().size(), 1u);
    QVERIFY(b.failures.empty());
}

QTEST_MAIN(CheckTest)
#include "check_test.moc"
