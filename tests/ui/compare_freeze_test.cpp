// The comparison with the backup or the file on disk in the main window (the
// marks, the status bar, the list of differences, F7 and Escape), and frozen
// columns in the grid.

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <string>

#include "table/temp_dir.h"
#include "ui/compare/compare_commands.h"
#include "ui/compare/compare_session.h"
#include "ui/compare/differences_panel.h"
#include "ui/filter/filter_bar.h"
#include "ui/form_bench.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"
#include "ui/keyboard.h"
#include "ui/windows/Unit1.h"

using vt::test::FormBench;
using vt::ui::CellTableModel;
using vt::ui::CompareSession;

namespace {

const std::string kOriginal = "a;1;x;\r\nb;2;y;\r\nc;3;z;\r\n";

QColor background(FormBench& b, int col, int row)
{
    CellTableModel* model = b.form.StringGrid1->cellModel();
    return model->indexOfCell(col, row).data(Qt::BackgroundRole).value<QColor>();
}

QString statusText(FormBench& b)
{
    return b.form.StatusCompare->text().replace(QChar(0x00A0), QLatin1Char(' '));
}

// A table of 40 columns "rRcC" in 10 rows.
std::string wideTable()
{
    std::string text;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 40; ++col)
            text += "r" + std::to_string(row) + "c" + std::to_string(col) + ";";
        text += "\r\n";
    }
    return text;
}

QList<int> hiddenColumns(vt::ui::StringGrid* grid)
{
    QList<int> hidden;
    for (int col = 0; col < grid->model()->columnCount(); ++col)
        if (grid->isColumnHidden(col))
            hidden.append(col);
    return hidden;
}

}  // namespace

class CompareFreezeTest : public QObject {
    Q_OBJECT

private slots:
    void comparisonMarksListsAndSteps();
    void comparisonFollowsEditsAndSaves();
    void comparisonFollowsEditsOfHiddenRowsAndIdentifiers();
    void missingBackupSaysSoNamingTheFile();
    void frozenColumnsStayWhileTheGridScrollsSideways();
};

void CompareFreezeTest::comparisonMarksListsAndSteps()
{
    FormBench b;
    b.show();
    b.openTable(kOriginal);
    vt::test::writeBytes(b.dir.file("TShips.txt.old"), "a;1;x;\r\nb;2;y;\r\nd;4;w;\r\nc;3;z;\r\n");
    b.form.edits().type(1, 1, "9");  // edited, and so also yellow
    b.form.edits().finishTyping();
    b.form.StringGrid1->goToCell(0, 1);

    b.form.compareCommands->CompareBackupAction->trigger();
    QVERIFY(b.failures.empty());
    QVERIFY(b.form.compareCommands->CompareBackupAction->isChecked());
    QCOMPARE(background(b, 1, 1), CompareSession::kChangedBackground);
    QVERIFY(!background(b, 2, 1).isValid());
    QVERIFY(CompareSession::kChangedBackground != CellTableModel::kChangedBackground);
    QVERIFY(statusText(b).contains(QStringLiteral("удалено строк: 1")));
    QVERIFY(statusText(b).contains(QStringLiteral("Отличий: 2")));

    // The list: the changed cell, then the deleted row before row 3.
    QTableView* list = b.form.compareCommands->panel()->list();
    QVERIFY(b.form.compareCommands->panel()->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);
    const auto listed = [&](int line, int column) { return list->model()->index(line, column).data().toString(); };
    QCOMPARE(listed(0, 0), QStringLiteral("1"));
    QCOMPARE(listed(0, 1), QStringLiteral("1"));
    QCOMPARE(listed(0, 2), QStringLiteral("1"));
    QCOMPARE(listed(0, 3), QStringLiteral("9"));
    QCOMPARE(listed(1, 0), QStringLiteral("удалена перед 3"));
    QCOMPARE(listed(1, 2), QStringLiteral("d;4;w;"));

    // F7 and Shift+F7 step through them and round.
    QAction* next = b.form.compareCommands->NextDifferenceAction;
    QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F7));
    QCOMPARE(b.form.compareCommands->PreviousDifferenceAction->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F7));
    next->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 1));
    QVERIFY(statusText(b).contains(QStringLiteral("Отличие 1 из 2")));
    next->trigger();
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(0, 3));
    QVERIFY(statusText(b).contains(QStringLiteral("Отличие 2 из 2")));
    next->trigger();
    QVERIFY(statusText(b).contains(QStringLiteral("Отличие 1 из 2")));
    b.form.compareCommands->PreviousDifferenceAction->trigger();
    QVERIFY(statusText(b).contains(QStringLiteral("Отличие 2 из 2")));
    // The place columns show their longest texts whole, also after the
    // list was filled again by the steps.
    const QFontMetrics metrics = list->fontMetrics();
    QVERIFY(list->columnWidth(0) > metrics.horizontalAdvance(QStringLiteral("удалена перед 200000")));
    QVERIFY(list->columnWidth(1) > metrics.horizontalAdvance(QStringLiteral("строка добавлена")));

    // Moving away drops the number until F7 goes to a difference again.
    b.form.StringGrid1->goToCell(2, 2);
    QVERIFY(statusText(b).contains(QStringLiteral("Отличий: 2")));
    b.form.StringGrid1->goToCell(0, 3);
    QVERIFY(statusText(b).contains(QStringLiteral("Отличие 2 из 2")));

    // Enter on a line of the list goes there.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(1, 1));
    QCOMPARE(QApplication::focusWidget(), b.form.StringGrid1);

    // Escape in the grid ends it: no marks of its own, the edit's yellow back.
    vt::test::pressKey(Qt::Key_Escape);
    QVERIFY(!b.form.compareCommands->CompareBackupAction->isChecked());
    QVERIFY(!b.form.compareCommands->panel()->isVisible());
    QVERIFY(!b.form.StatusCompare->isVisible());
    QCOMPARE(background(b, 1, 1), CellTableModel::kChangedBackground);
}

void CompareFreezeTest::comparisonFollowsEditsAndSaves()
{
    FormBench b;
    b.show();
    b.openTable(kOriginal);
    vt::test::writeBytes(b.dir.file("TShips.txt.old"), kOriginal);
    CompareSession& session = b.form.compareCommands->session();

    b.form.compareCommands->CompareDiskAction->trigger();
    QVERIFY(session.active());
    QVERIFY(session.comparison().differences().empty());
    QCOMPARE(statusText(b), QStringLiteral("Отличий нет"));

    // A row added and written in: one added row, once the typing pauses.
    b.form.Button1Click();
    b.form.edits().type(0, 4, "new");
    b.form.edits().finishTyping();
    QTRY_COMPARE(session.comparison().differences().size(), std::size_t{1});
    QCOMPARE(background(b, 0, 4), CompareSession::kAddedBackground);
    QCOMPARE(background(b, 2, 4), CompareSession::kAddedBackground);

    // After a save the file on disk holds the table; the backup does not.
    QVERIFY(b.form.workspace().saveShown());
    QVERIFY(session.comparison().differences().empty());
    b.form.compareCommands->CompareBackupAction->trigger();
    QCOMPARE(session.against(), CompareSession::Against::Backup);
    QCOMPARE(session.comparison().differences().size(), std::size_t{1});

    // The same table loaded again (as after «Да») is compared again.
    b.openTable("a;1;x;\r\nb;2;y;\r\nc;3;z;\r\nnew;\r\n");
    QVERIFY(session.active());
    QCOMPARE(session.comparison().differences().size(), std::size_t{1});

    // The same command again ends it; another table's load ends it too.
    b.form.compareCommands->CompareBackupAction->trigger();
    QVERIFY(!session.active());
    b.form.compareCommands->CompareBackupAction->trigger();
    QVERIFY(session.active());
    vt::test::writeBytes(b.dir.file("TLaser.txt"), kOriginal);
    b.form.workspace().open(b.dir.file("TLaser.txt"));
    QVERIFY(!session.active());
    QVERIFY(!background(b, 0, 1).isValid());
}

void CompareFreezeTest::comparisonFollowsEditsOfHiddenRowsAndIdentifiers()
{
    // Edits are followed row by row where they can be; an undo in a row the
    // filter hides and a renamed identifier are seen all the same.
    FormBench b;
    b.show();
    b.openTable(kOriginal);
    vt::test::writeBytes(b.dir.file("TShips.txt.old"), kOriginal);
    CompareSession& session = b.form.compareCommands->session();
    b.form.compareCommands->CompareBackupAction->trigger();
    const auto differences = [&] {
        session.refresh();
        QStringList lines;
        for (const vt::TableDifference& d : session.comparison().differences())
            lines.append(QStringLiteral("%1 %2,%3 %4")
                             .arg(static_cast<int>(d.kind))
                             .arg(d.col)
                             .arg(d.row)
                             .arg(QString::fromStdString(d.newText)));
        return lines;
    };

    b.form.edits().type(1, 2, "7");
    b.form.edits().finishTyping();
    QCOMPARE(differences(), QStringList{QStringLiteral("0 1,2 7")});
    QCOMPARE(background(b, 1, 2), CompareSession::kChangedBackground);

    // Row 2 filtered out, the edit undone there.
    b.form.FilterBar1->toggleAction()->trigger();
    b.form.FilterBar1->box(0)->setText(QStringLiteral("a"));
    b.form.FilterBar1->apply();
    QCOMPARE(b.form.StringGrid1->cellModel()->rowCount(), 1);
    QCOMPARE(differences(), QStringList{QStringLiteral("0 1,2 7")});
    b.form.UndoClick();
    QCOMPARE(b.form.table().Cells(1, 2), std::string_view("2"));
    QCOMPARE(differences(), QStringList());

    // A renamed identifier pairs the rows anew: row 1 becomes a changed cell.
    b.form.edits().type(0, 1, "A");
    b.form.edits().finishTyping();
    QCOMPARE(differences(), QStringList{QStringLiteral("0 0,1 A")});
    b.form.edits().type(2, 1, "X");
    b.form.edits().finishTyping();
    QCOMPARE(differences(), (QStringList{QStringLiteral("0 0,1 A"), QStringLiteral("0 2,1 X")}));
}

void CompareFreezeTest::missingBackupSaysSoNamingTheFile()
{
    FormBench b;
    b.openTable(kOriginal);
    b.form.compareCommands->CompareBackupAction->trigger();
    QCOMPARE(b.failures.size(), std::size_t{1});
    QVERIFY2(b.failures[0].find("TShips.txt.old") != std::string::npos, b.failures[0].c_str());
    QVERIFY(!b.form.compareCommands->session().active());
    QVERIFY(!b.form.compareCommands->CompareBackupAction->isChecked());
}

void CompareFreezeTest::frozenColumnsStayWhileTheGridScrollsSideways()
{
    FormBench b;
    b.show();
    b.openTable(wideTable());
    vt::ui::StringGrid* grid = b.form.StringGrid1;
    grid->setFocus();
    grid->goToCell(2, 1);
    b.form.FreezeAction->trigger();
    QCOMPARE(grid->frozenColumns(), 2);
    QVERIFY(b.form.UnfreezeAction->isEnabled());

    // Far to the right, columns 0 and 1 still lead the grid.
    grid->goToCell(30, 3);
    QCOMPARE(grid->visualRect(grid->cellModel()->indexOfCell(0, 3)).left(), 0);
    const QRect far = grid->visualRect(grid->cellModel()->indexOfCell(30, 3));
    QVERIFY(far.right() < grid->viewport()->width());
    QVERIFY(far.left() > grid->visualRect(grid->cellModel()->indexOfCell(1, 3)).right());
    QVERIFY(hiddenColumns(grid).contains(2));
    QCOMPARE(grid->horizontalScrollBar()->value(), hiddenColumns(grid).size());

    // Keys cross the border both ways; the column left of it comes back.
    const int firstShown = hiddenColumns(grid).last() + 1;
    grid->goToCell(firstShown, 3);
    vt::test::pressKey(Qt::Key_Left);
    QCOMPARE(grid->currentCell(), QPoint(firstShown - 1, 3));
    QVERIFY(!grid->isColumnHidden(firstShown - 1));
    grid->goToCell(1, 3);
    vt::test::pressKey(Qt::Key_Right);
    QCOMPARE(grid->currentCell(), QPoint(2, 3));
    QVERIFY(hiddenColumns(grid).isEmpty());

    // Selection spans the border; typing edits a frozen cell as any other.
    grid->goToCell(25, 3);
    vt::test::pressKey(Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 26);
    grid->goToCell(0, 3);
    b.type(QStringLiteral("q"));
    vt::test::pressKey(Qt::Key_Return);
    QCOMPARE(std::string(b.form.table().Cells(0, 3)), std::string("q"));

    // The scroll bar counts the columns scrolled away.
    grid->horizontalScrollBar()->setValue(5);
    QCOMPARE(hiddenColumns(grid), (QList<int>{2, 3, 4, 5, 6}));

    b.form.UnfreezeAction->trigger();
    QCOMPARE(grid->frozenColumns(), 0);
    QVERIFY(hiddenColumns(grid).isEmpty());
    QVERIFY(!b.form.UnfreezeAction->isEnabled());
}

QTEST_MAIN(CompareFreezeTest)
#include "compare_freeze_test.moc"
