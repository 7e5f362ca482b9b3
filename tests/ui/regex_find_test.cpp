// Regular expressions in the find bar and in «Найти во всех таблицах»: the
// check box, the error said under the field as it is typed, and a replace
// all with groups that is one undo step over the rows a filter shows.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <string>

#include "table/temp_dir.h"
#include "ui/filter/filter_bar.h"
#include "ui/find/find_all_results_model.h"
#include "ui/find/find_all_window.h"
#include "ui/find/find_bar.h"
#include "ui/find/pattern_check.h"
#include "ui/grid/string_grid.h"
#include "ui/form_bench.h"
#include "ui/keyboard.h"
#include "ui/progress_watch.h"
#include "ui/windows/status_strip.h"

using vt::test::FormBench;
using vt::test::pressKey;
using vt::test::typeText;

namespace {

// Looks a widget up by type and object name at any depth under parent. A missing part ends the
// whole run through qFatal, so callers use the result without a null check; QVERIFY could not do
// this here, as it returns without a value.
template <typename T>
T* partOf(QWidget* parent, const char* name)
{
    auto* found = parent->findChild<T*>(name);
    if (found == nullptr)
        qFatal("no %s", name);
    return found;
}

// Takes the column first, then the row, and row 1 is the first line of the file. Latin-1 turns
// each byte into one character, so this suits ASCII cells only: a Cyrillic cell would not come
// back as Cyrillic text.
QString cell(FormBench& b, int col, int row)
{
    return QString::fromLatin1(std::string(b.form.table().Cells(col, row)));
}

}  // namespace

// Each test builds a FormBench of its own, so the table, the undo steps and the check box states
// do not carry over from one test or data row to the next.
class RegexFindTest : public QObject {
    Q_OBJECT

private slots:
    void findBarSaysABadPatternUnderItsField_data();
    void findBarSaysABadPatternUnderItsField();
    void findBarFindsWholeCellsByAnchors();
    void replaceAllWithGroupsIsOneStepOverTheShownRows();
    void findAllSaysABadPatternAndFindsByExpression();
};

// An empty error column means that the line under that field must stay hidden; no row expects both
// errors at once.
void RegexFindTest::findBarSaysABadPatternUnderItsField_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("queryError");
    QTest::addColumn<QString>("replacementError");
    QTest::newRow("unclosedClass") << "laser_[0-3" << ""
                                   << "Ошибка в регулярном выражении (в конце выражения): не закрыта скобка «[»."
                                   << "";
    // Signs are counted from 1: in "a)b" the stray parenthesis is sign 2.
    QTest::newRow("strayParenthesis") << "a)b" << ""
                                      << "Ошибка в регулярном выражении (знак 2): лишняя скобка «)»: она ничего "
                                         "не закрывает."
                                      << "";
    // The expression is sound and has one group, so only the replacement is at fault; its "$" is
    // sign 1.
    QTest::newRow("missingGroup") << "(a)" << "$2" << ""
                                  << "Ошибка в тексте замены (знак 1): в выражении нет группы 2 (групп в нём: 1).";
    // On "laser_1" group 1 is "laser" and group 2 is "1"; "$$" stands for a plain "$", so the cell
    // becomes "1$".
    QTest::newRow("goodPattern") << "^(\\w+)_(\\d)$" << "$2$$" << "" << "";
}

void RegexFindTest::findBarSaysABadPatternUnderItsField()
{
    QFETCH(QString, query);
    QFETCH(QString, replacement);
    QFETCH(QString, queryError);
    QFETCH(QString, replacementError);
    FormBench b;
    b.show();
    b.openTable("laser_1;a;\r\n");
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_H, Qt::ControlModifier);
    vt::ui::FindBar* bar = b.form.FindBar1;
    auto* regex = partOf<QCheckBox>(bar, "FindRegex");
    auto* queryLine = partOf<QLabel>(bar, "FindQueryError");
    auto* replacementLine = partOf<QLabel>(bar, "FindReplacementError");
    QCOMPARE(regex->text(), "Регулярное выражение");

    typeText(query);
    partOf<QLineEdit>(bar, "FindReplacement")->setText(replacement);
    // A text query has nothing to be wrong; the check box makes it an expression.
    QVERIFY(queryLine->isHidden());
    // A click toggles the box, so this one turns expressions on and the one near the end turns
    // them off again.
    regex->click();
    QCOMPARE(queryLine->text(), queryError);
    // isVisible() needs the bar and the window on the screen too, hence b.show() above, while
    // isHidden() looks at the label's own state alone.
    QCOMPARE(queryLine->isVisible(), !queryError.isEmpty());
    QCOMPARE(replacementLine->text(), replacementError);
    QCOMPARE(replacementLine->isVisible(), !replacementError.isEmpty());
    // geometry() is relative to a widget's parent, so these comparisons hold only while the label
    // and the field both sit directly in the bar.
    if (queryLine->isVisible()) {
        // Under its field, inside the bar, which grew to show it.
        QVERIFY(queryLine->geometry().top() >= partOf<QLineEdit>(bar, "FindQuery")->geometry().bottom());
        QVERIFY(bar->rect().contains(queryLine->geometry()));
    }

    // A search or replace with a bad pattern changes nothing and says why.
    const QString before = cell(b, 0, 1);
    partOf<QPushButton>(bar, "ReplaceAll")->click();
    if (!queryError.isEmpty() || !replacementError.isEmpty()) {
        QCOMPARE(b.form.StatusBar1->currentMessage(), queryError.isEmpty() ? replacementError : queryError);
        QCOMPARE(cell(b, 0, 1), before);
        // A refused replace must not leave even an empty undo step.
        QVERIFY(!b.form.UndoAction->isEnabled());
    } else {
        QCOMPARE(cell(b, 0, 1), "1$");
    }
    // As plain text "laser_[0-3" is a valid query again, so both lines must go.
    regex->click();
    QVERIFY(queryLine->isHidden());
    QVERIFY(replacementLine->isHidden());
    QVERIFY(b.failures.empty());
}

void RegexFindTest::findBarFindsWholeCellsByAnchors()
{
    FormBench b;
    b.show();
    b.openTable("laser_1;xlaser_2;\r\n\xcb\xc0\xc7\xc5\xd0;laser_7;\r\nn;laser_3;\r\n");  // ЛАЗЕР
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_F, Qt::ControlModifier);
    // click() does not take the focus as a mouse press can, so the typing that follows still lands
    // in the query field.
    partOf<QCheckBox>(b.form.FindBar1, "FindRegex")->click();
    typeText(QStringLiteral("^laser_[0-3]$"));
    QList<QPoint> cells;
    // Two cells match: "xlaser_2" fails at "^" and "laser_7" is outside [0-3]. The search starts
    // after the current cell (0, 1), so it meets (1, 3) first, wraps to (0, 1), and the third
    // Enter shows that it goes round again.
    for (int i = 0; i < 3; ++i) {
        pressKey(Qt::Key_Return);
        cells << b.form.StringGrid1->currentCell();
    }
    QCOMPARE(cells, (QList<QPoint>{{1, 3}, {0, 1}, {1, 3}}));

    // Cyrillic letters in either case when case does not matter.
    partOf<QLineEdit>(b.form.FindBar1, "FindQuery")->setText(QStringLiteral("^лаз\\w+$"));
    // Goes on from (1, 3) and wraps to row 2; "\w" has to accept the Cyrillic "ЕР" as letters.
    pressKey(Qt::Key_Return);
    QCOMPARE(b.form.StringGrid1->currentCell(), QPoint(0, 2));
    QVERIFY(b.failures.empty());
}

void RegexFindTest::replaceAllWithGroupsIsOneStepOverTheShownRows()
{
    FormBench b;
    b.show();
    b.openTable("ship;q1;q2;\r\nbase;q3;x;\r\nship;q4;qq;\r\n");
    b.form.FilterBar1->toggleAction()->trigger();
    // Leaves rows 1 and 3 shown; row 2 holds "q3", which the expression would match if it were not
    // hidden.
    b.form.FilterBar1->box(0)->setText(QStringLiteral("=ship"));
    b.form.FilterBar1->apply();
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_H, Qt::ControlModifier);
    vt::ui::FindBar* bar = b.form.FindBar1;
    partOf<QCheckBox>(bar, "FindRegex")->click();
    typeText(QStringLiteral("^q(\\d)$"));
    partOf<QLineEdit>(bar, "FindReplacement")->setText(QStringLiteral("$1-q"));
    vt::test::ProgressWatch watching(vt::test::ProgressWatch::None);
    partOf<QPushButton>(bar, "ReplaceAll")->click();

    // Cells are read by table row, not by shown row, so the hidden "q3" can be checked as well.
    // "qq" is shown but stays, having no digit for the group.
    QCOMPARE((QStringList{cell(b, 1, 1), cell(b, 2, 1), cell(b, 1, 2), cell(b, 1, 3), cell(b, 2, 3)}),
             (QStringList{"1-q", "2-q", "q3", "4-q", "qq"}));
    QCOMPARE(b.form.StatusBar1->currentMessage(), "Заменено ячеек: 3.");
    QCOMPARE(watching.shown.size(), 1);
    QVERIFY(watching.shown.front().startsWith(QStringLiteral("Замена всех")));
    QCOMPARE(b.form.UndoAction->text(), "Отменить: замена всех (3)");
    // One undo must bring back all three cells and leave the table unmodified, with nothing
    // further to undo.
    b.form.UndoAction->trigger();
    QCOMPARE((QStringList{cell(b, 1, 1), cell(b, 2, 1), cell(b, 1, 3)}), (QStringList{"q1", "q2", "q4"}));
    QVERIFY(!b.form.UndoAction->isEnabled());
    QVERIFY(!b.form.edits().modified());
    QVERIFY(b.failures.empty());
}

void RegexFindTest::findAllSaysABadPatternAndFindsByExpression()
{
    FormBench b;
    // The second line is "ЛАЗЕР_1" in the table's one-byte encoding. "laser_9" is there to be
    // missed, as is "laser_3x" in the open table, which only the "$" rules out.
    vt::test::writeBytes(b.dir.file("TLaser.txt"), "laser_2;laser_9;\r\n\xcb\xc0\xc7\xc5\xd0_1;\r\n");
    b.show();
    b.openTable("s1;laser_3x;\r\n");
    b.form.FindAllAction->trigger();
    auto* window = b.form.findChild<vt::ui::FindAllWindow*>();
    // findChild sees only descendants of the form; a window made without a parent is found among
    // the top-level ones.
    if (window == nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<vt::ui::FindAllWindow*>(widget))
                window = found;
    }
    QVERIFY(window != nullptr);
    QCOMPARE(window->regexBox->text(), "Регулярное &выражение");

    window->regexBox->setChecked(true);
    window->queryEdit->setText(QStringLiteral("(laser"));
    QVERIFY(window->queryError->isVisible());
    QCOMPARE(window->queryError->text(),
             "Ошибка в регулярном выражении (в конце выражения): не закрыта скобка «(».");
    // The bad pattern is refused within the click, so the summary and the empty result list are
    // checked without waiting.
    window->findButton->click();
    QCOMPARE(window->summaryLabel->text(), window->queryError->text());
    QCOMPARE(window->results()->rowCount(), 0);

    window->queryEdit->setText(QStringLiteral("^(laser|лазер)_[0-3]$"));
    QVERIFY(window->queryError->isHidden());
    window->findButton->click();
    // A good pattern starts a search that can outlast the click; rows read before it ends could be
    // incomplete.
    QVERIFY(QTest::qWaitFor([window] { return !window->searching(); }, 10000));
    QStringList found;
    for (int row = 0; row < window->results()->rowCount(); ++row)
        found << window->results()->index(row, vt::ui::FindAllResultsModel::TableColumn).data().toString() + " " +
                     window->results()->index(row, vt::ui::FindAllResultsModel::TextColumn).data().toString();
    // The upper-case cell is found through the lower-case "лазер", and its text comes back decoded
    // to Cyrillic.
    QCOMPARE(found, (QStringList{"TLaser laser_2", "TLaser ЛАЗЕР_1"}));
    QVERIFY(b.failures.empty());
}

// Supplies main() with a QApplication, which widgets need. The class has Q_OBJECT in a .cpp file,
// so its moc output is included after it.
QTEST_MAIN(RegexFindTest)
#include "regex_find_test.moc"
