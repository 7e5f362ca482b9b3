// Find and replace in the shown table through the find bar: the current cell
// goes to each match, the status bar says when the search wrapped or found
// nothing, replacements are single undo steps, texts no cell can hold are
// refused, and the grid stays usable and in sight while the bar is shown.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include "ui/windows/status_strip.h"
#include <QToolButton>
#include <QTest>

#include <string>
#include <vector>

#include "ui/grid/cell_table_model.h"
#include "ui/find/find_bar.h"
#include "ui/form_bench.h"
#include "ui/keyboard.h"
#include "ui/progress_watch.h"
#include "ui/grid/string_grid.h"

using vt::test::FormBench;
using vt::test::pressKey;
using vt::test::typeText;

namespace {

// The main window over a table, shown, with the bar's parts at hand.
struct BarBench {
    explicit BarBench(const std::string& table)
    {
        b.show();
        b.openTable(table);
        grid()->setFocus();
    }

    vt::ui::StringGrid* grid() { return b.form.StringGrid1; }
    vt::ui::FindBar* bar() { return b.form.FindBar1; }
    template <typename T>
    T* part(const char* name)
    {
        auto* found = bar()->findChild<T*>(name);
        if (found == nullptr)
            qFatal("no %s in the find bar", name);
        return found;
    }
    QLineEdit* query() { return part<QLineEdit>("FindQuery"); }
    QLineEdit* replacement() { return part<QLineEdit>("FindReplacement"); }

    QPoint current() { return grid()->currentCell(); }
    QString status() { return b.form.StatusBar1->currentMessage(); }
    QString cell(int col, int row)
    {
        return QString::fromStdString(std::string(b.form.table().Cells(col, row)));
    }
    QString undoText() { return b.form.UndoAction->text(); }

    // Ctrl+F (or Ctrl+H) and the query typed into the bar.
    void ask(const QString& text, bool withReplace = false)
    {
        pressKey(withReplace ? Qt::Key_H : Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar()->isVisible());
        QCOMPARE(QApplication::focusWidget(), query());
        typeText(text);
    }
    // The current cell after each of `presses` key presses.
    std::vector<QPoint> walk(int presses, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        std::vector<QPoint> cells;
        for (int i = 0; i < presses; ++i) {
            pressKey(key, modifiers);
            cells.push_back(current());
        }
        return cells;
    }
    // The grid's cells and the current cell, in the coordinates of the bar's
    // parent.
    QRect cellArea()
    {
        QWidget* cells = grid()->viewport();
        return {cells->mapTo(bar()->parentWidget(), QPoint()), cells->size()};
    }
    QRect currentCellRect()
    {
        return grid()->visualRect(grid()->currentIndex()).translated(cellArea().topLeft());
    }
    bool currentCellInView()
    {
        return grid()->viewport()->rect().contains(grid()->visualRect(grid()->currentIndex()));
    }

    FormBench b;
};

// Rows of "n;n;n;" with "x" cells at (1,1), (2,2) and (0,100).
std::string tableWithThreeMatches()
{
    std::string text;
    for (int row = 1; row <= 120; ++row) {
        if (row == 1)
            text += "n;x;n;\r\n";
        else if (row == 2)
            text += "n;n;xx;\r\n";
        else if (row == 100)
            text += "x;n;n;\r\n";
        else
            text += "n;n;n;\r\n";
    }
    return text;
}

}  // namespace

class FindBarTest : public QObject {
    Q_OBJECT

private slots:
    void editMenuOffersFindAndReplaceWithTheirKeys();
    void findNextAndPreviousMoveTheCurrentCell();
    void wrapAndNothingFoundAreSaid();
    void matchCaseAndWholeCell_data();
    void matchCaseAndWholeCell();
    void escapeGivesTheGridTheFocusOnTheFoundCell();
    void gridStaysEditableWhileTheBarIsShown();
    void replaceIsOneStepAndGoesOn();
    void aStoppedSearchLeavesTheCurrentCell();
    void replaceAllIsOneStep();
    void refusedReplacementsChangeNothing_data();
    void refusedReplacementsChangeNothing();
    void foundCellIsNeverUnderTheBar();
};

void FindBarTest::editMenuOffersFindAndReplaceWithTheirKeys()
{
    FormBench b;
    QStringList texts;
    QList<QKeySequence> keys;
    for (const char* name : {"FindAction", "ReplaceAction", "FindNextAction", "FindPreviousAction"}) {
        auto* action = b.form.findChild<QAction*>(name);
        QVERIFY2(action != nullptr, name);
        QVERIFY(b.form.EditMenu->actions().contains(action));
        texts << action->text();
        keys << action->shortcut();
    }
    QCOMPARE(texts, (QStringList{"Найти…", "Заменить…", "Найти далее", "Найти ранее"}));
    QCOMPARE(keys, (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_F),
                                        QKeySequence(Qt::CTRL | Qt::Key_H), QKeySequence(Qt::Key_F3),
                                        QKeySequence(Qt::SHIFT | Qt::Key_F3)}));
    QVERIFY(b.form.FindBar1->isHidden());
}

void FindBarTest::findNextAndPreviousMoveTheCurrentCell()
{
    BarBench t(tableWithThreeMatches());
    QCOMPARE(t.current(), QPoint(0, 1));
    t.ask("x");
    // Only the replace command shows the replace row.
    QVERIFY(t.replacement()->isHidden());
    QVERIFY(t.part<QPushButton>("ReplaceAll")->isHidden());

    QCOMPARE(t.walk(3, Qt::Key_Return), (std::vector<QPoint>{{1, 1}, {2, 2}, {0, 100}}));
    QVERIFY(t.currentCellInView());
    // The bar keeps the focus, and the found cell is framed meanwhile.
    QCOMPARE(QApplication::focusWidget(), t.query());
    const QRect found = t.grid()->visualRect(t.grid()->currentIndex());
    const QImage shot = t.grid()->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(found.topLeft() + QPoint(1, 1)), t.grid()->palette().color(QPalette::Highlight));
    QCOMPARE(t.walk(2, Qt::Key_Return, Qt::ShiftModifier), (std::vector<QPoint>{{2, 2}, {1, 1}}));
    QCOMPARE(t.walk(2, Qt::Key_F3), (std::vector<QPoint>{{2, 2}, {0, 100}}));
    QVERIFY(t.currentCellInView());
    QCOMPARE(t.walk(1, Qt::Key_F3, Qt::ShiftModifier), (std::vector<QPoint>{{2, 2}}));

    // The arrow buttons do the same and leave the focus in the query.
    QTest::mouseClick(t.part<QToolButton>("FindNext"), Qt::LeftButton);
    QCOMPARE(t.current(), QPoint(0, 100));
    QTest::mouseClick(t.part<QToolButton>("FindPrevious"), Qt::LeftButton);
    QCOMPARE(t.current(), QPoint(2, 2));
    QCOMPARE(QApplication::focusWidget(), t.query());
    QVERIFY(t.status().isEmpty());
    QVERIFY(t.b.failures.empty());
}

void FindBarTest::wrapAndNothingFoundAreSaid()
{
    BarBench t(tableWithThreeMatches() + "solo;\r\n");
    t.ask("x");
    t.walk(3, Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(0, 100));
    pressKey(Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(1, 1));
    QCOMPARE(t.status(), "Поиск продолжен с начала таблицы.");
    pressKey(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(t.current(), QPoint(0, 100));
    QCOMPARE(t.status(), "Поиск продолжен с конца таблицы.");
    pressKey(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(t.status().isEmpty());  // an earlier message does not stay

    // Nothing found: the current cell stays where it was.
    t.query()->setText("zzz");
    pressKey(Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(2, 2));
    QCOMPARE(t.status(), "Не найдено: «zzz».");

    // The one match found again is said to be the only one.
    t.query()->setText("SOLO");
    t.walk(2, Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(0, 121));
    QCOMPARE(t.status(), "Других совпадений нет.");

    // A query no cell can hold finds nothing and says why.
    for (const QString& query : {QString::fromUtf8("xΩ"), QString("x;")}) {
        t.query()->setText(query);
        pressKey(Qt::Key_F3);
        QCOMPARE(t.current(), QPoint(0, 121));
        QVERIFY2(t.status().startsWith("Не найдено. "), qPrintable(t.status()));
    }
    QVERIFY(t.status().contains("«;»"));
    t.query()->setText(QString::fromUtf8("xΩ"));
    pressKey(Qt::Key_F3);
    QVERIFY(t.status().contains("«Ω»") && t.status().contains("Windows-1251"));

    // An empty query asks for one.
    t.query()->clear();
    pressKey(Qt::Key_Return);
    QCOMPARE(t.status(), "Введите, что искать.");
    QCOMPARE(t.current(), QPoint(0, 121));
}

void FindBarTest::matchCaseAndWholeCell_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeCell");
    QTest::addColumn<QList<int>>("columns");  // the matching cells of row 1, in order

    QTest::newRow("any case, anywhere") << "laser" << false << false << QList<int>{1, 2, 3};
    QTest::newRow("case matters") << "laser" << true << false << QList<int>{2};
    QTest::newRow("whole cell") << "laser" << false << true << QList<int>{1, 3};
    QTest::newRow("case and whole cell") << "LASER" << true << true << QList<int>{3};
    QTest::newRow("Cyrillic, any case") << "лазер" << false << false << QList<int>{4, 5, 6};
    QTest::newRow("Cyrillic, case matters") << "лазер" << true << false << QList<int>{4};
    QTest::newRow("Cyrillic, whole cell") << "ЛАЗЕР" << false << true << QList<int>{4, 5};
    QTest::newRow("whole cell, no such cell") << "laser b" << false << true << QList<int>{};
}

void FindBarTest::matchCaseAndWholeCell()
{
    QFETCH(QString, query);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeCell);
    QFETCH(QList<int>, columns);

    // Windows-1251 bytes of: start;Laser;laser beam;LASER;лазер;ЛАЗЕР;Лазерный;
    BarBench t("start;Laser;laser beam;LASER;\xEB\xE0\xE7\xE5\xF0;\xCB\xC0\xC7\xC5\xD0;"
               "\xCB\xE0\xE7\xE5\xF0\xED\xFB\xE9;\r\n");
    t.ask(query);
    // Clicks on the options leave the focus in the query.
    if (matchCase)
        QTest::mouseClick(t.part<QCheckBox>("FindMatchCase"), Qt::LeftButton);
    if (wholeCell)
        QTest::mouseClick(t.part<QCheckBox>("FindWholeCell"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), t.query());

    QList<int> found;
    for (const QPoint& cell : t.walk(static_cast<int>(columns.size()) + 1, Qt::Key_Return))
        found << cell.x();
    if (columns.isEmpty()) {
        QCOMPARE(t.current(), QPoint(0, 1));
        QVERIFY(t.status().startsWith("Не найдено"));
        return;
    }
    // One more press wraps round to the first.
    QCOMPARE(found, columns + QList<int>{columns.first()});
}

void FindBarTest::escapeGivesTheGridTheFocusOnTheFoundCell()
{
    BarBench t(tableWithThreeMatches());
    // F3 before any query opens the bar to ask for one.
    pressKey(Qt::Key_F3);
    QVERIFY(t.bar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), t.query());
    QCOMPARE(t.current(), QPoint(0, 1));

    typeText("x");
    t.walk(2, Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(2, 2));
    pressKey(Qt::Key_Escape);
    QVERIFY(t.bar()->isHidden());
    QCOMPARE(QApplication::focusWidget(), t.grid());
    QCOMPARE(t.current(), QPoint(2, 2));

    // F3 and Shift+F3 go on from the grid, which keeps the focus.
    QCOMPARE(t.walk(1, Qt::Key_F3), (std::vector<QPoint>{{0, 100}}));
    QCOMPARE(t.walk(2, Qt::Key_F3, Qt::ShiftModifier), (std::vector<QPoint>{{2, 2}, {1, 1}}));
    QCOMPARE(QApplication::focusWidget(), t.grid());
    QVERIFY(t.bar()->isHidden());

    // The close button does what Escape does.
    pressKey(Qt::Key_F, Qt::ControlModifier);
    QTest::mouseClick(t.part<QToolButton>("FindClose"), Qt::LeftButton);
    QVERIFY(t.bar()->isHidden());
    QCOMPARE(QApplication::focusWidget(), t.grid());
    QCOMPARE(t.current(), QPoint(1, 1));
}

void FindBarTest::gridStaysEditableWhileTheBarIsShown()
{
    BarBench t(tableWithThreeMatches());
    t.ask("x");
    pressKey(Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(1, 1));

    // A click on a cell puts the focus there; typing edits it.
    vt::ui::StringGrid* grid = t.grid();
    const QModelIndex target = grid->cellModel()->indexOfCell(0, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(target).center());
    QCOMPARE(t.current(), QPoint(0, 3));
    QCOMPARE(QApplication::focusWidget(), grid);
    typeText("new");
    pressKey(Qt::Key_Return);
    QCOMPARE(t.cell(0, 3), "new");
    pressKey(Qt::Key_Down);
    QCOMPARE(t.current(), QPoint(0, 4));
    QVERIFY(t.bar()->isVisible());

    // F3 searches from the cell the user moved to.
    pressKey(Qt::Key_F3);
    QCOMPARE(t.current(), QPoint(0, 100));

    // Ctrl+F in the middle of typing keeps what was typed, as its own step.
    pressKey(Qt::Key_F2);
    typeText("y");
    pressKey(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), t.query());
    QVERIFY(!grid->editorOpen());
    QCOMPARE(t.cell(0, 100), "xy");
    QCOMPARE(t.undoText(), "Отменить: правка ячейки (строка 100, столбец 0)");
    QCOMPARE(t.query()->selectedText(), "x");  // typing replaces the old query
    QVERIFY(t.b.failures.empty());
}

void FindBarTest::aStoppedSearchLeavesTheCurrentCell()
{
    BarBench t(tableWithThreeMatches());
    t.ask("x", true);
    t.grid()->goToCell(2, 2);
    {
        // Enter, F3 and Shift+F3: a box names the search and offers
        // «Остановить»; a stop leaves the cell and says so.
        vt::test::ProgressWatch stopping(vt::test::ProgressWatch::ByClick);
        t.query()->setFocus();
        for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_F3, Qt::NoModifier},
                                      std::pair{Qt::Key_F3, Qt::ShiftModifier}}) {
            pressKey(key, modifiers);
            QCOMPARE(t.current(), QPoint(2, 2));
            QCOMPARE(t.status(), "Поиск остановлен.");
            // The window, once active again, has the focus back in the query.
            QTRY_COMPARE(QApplication::focusWidget(), t.query());
        }
        QCOMPARE(stopping.shown, QStringList(3, QString::fromUtf8("Поиск «x» в таблице «TShips.txt»…")));
        QCOMPARE(stopping.stopButtons, 3);
    }
    {
        // «Заменить» replaces in the current cell first; only the search for
        // the next match is stopped, here with Escape.
        vt::test::ProgressWatch stopping(vt::test::ProgressWatch::ByEscape);
        t.replacement()->setText("y");
        QTest::mouseClick(t.part<QPushButton>("ReplaceOne"), Qt::LeftButton);
        QCOMPARE(t.cell(2, 2), "yy");
        QCOMPARE(t.current(), QPoint(2, 2));
        QCOMPARE(t.status(), "Заменено в ячейке (строка 2, столбец 2). Поиск остановлен.");
        QCOMPARE(t.undoText(), "Отменить: замена (строка 2, столбец 2)");
    }
    // Not stopped, the search goes on as before, with its box shown.
    QTRY_COMPARE(QApplication::focusWidget(), t.query());
    vt::test::ProgressWatch watching(vt::test::ProgressWatch::None);
    pressKey(Qt::Key_Return);
    QCOMPARE(t.current(), QPoint(0, 100));
    QCOMPARE(watching.shown.size(), 1);
    QVERIFY(t.status().isEmpty());
    QVERIFY(t.b.failures.empty());
}

void FindBarTest::replaceIsOneStepAndGoesOn()
{
    BarBench t("ab ab;c;AB;\r\nno;ab;\r\n");
    t.ask("ab", true);
    QVERIFY(t.replacement()->isVisible());
    t.replacement()->setText("X");
    auto* replaceOne = t.part<QPushButton>("ReplaceOne");

    // The current cell matches: every occurrence in it is replaced, and the
    // next match becomes current.
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    QCOMPARE(t.cell(0, 1), "X X");
    QCOMPARE(t.current(), QPoint(2, 1));
    QCOMPARE(t.undoText(), "Отменить: замена (строка 1, столбец 0)");
    QCOMPARE(t.status(), "Заменено в ячейке (строка 1, столбец 0).");
    QCOMPARE(QApplication::focusWidget(), t.query());

    // Enter in the replacement field replaces too; after the last match the
    // status bar says that none is left.
    t.replacement()->setFocus();
    pressKey(Qt::Key_Return);
    QCOMPARE(t.cell(2, 1), "X");
    QCOMPARE(t.current(), QPoint(1, 2));
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    QCOMPARE(t.cell(1, 2), "X");
    QCOMPARE(t.status(), "Заменено в ячейке (строка 2, столбец 1). Больше совпадений нет.");

    // Each replacement is undone on its own.
    t.b.form.UndoAction->trigger();
    QCOMPARE(t.cell(1, 2), "ab");
    QCOMPARE(t.cell(2, 1), "X");
    t.b.form.UndoAction->trigger();
    t.b.form.UndoAction->trigger();
    QCOMPARE(t.cell(0, 1), "ab ab");
    QCOMPARE(t.cell(2, 1), "AB");
    QVERIFY(!t.b.form.UndoAction->isEnabled());

    // A current cell that does not match only moves on to the next match.
    t.grid()->goToCell(0, 2);
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    QCOMPARE(t.current(), QPoint(1, 2));
    QCOMPARE(t.cell(0, 2), "no");
    QVERIFY(!t.b.form.UndoAction->isEnabled());
}

void FindBarTest::replaceAllIsOneStep()
{
    BarBench t("ab;xaby;no;\r\nAB;;\r\nc;ab ab;\r\n");
    t.ask("ab", true);
    t.replacement()->setText("Q");
    auto* replaceAll = t.part<QPushButton>("ReplaceAll");

    QTest::mouseClick(replaceAll, Qt::LeftButton);
    QCOMPARE((QStringList{t.cell(0, 1), t.cell(1, 1), t.cell(2, 1), t.cell(0, 2), t.cell(1, 3)}),
             (QStringList{"Q", "xQy", "no", "Q", "Q Q"}));
    QCOMPARE(t.status(), "Заменено ячеек: 4.");
    QCOMPARE(t.undoText(), "Отменить: замена всех (4)");
    QVERIFY(t.b.form.edits().modified());

    // One undo takes every cell back, one redo brings the replacement again.
    t.b.form.UndoAction->trigger();
    QCOMPARE((QStringList{t.cell(0, 1), t.cell(1, 1), t.cell(0, 2), t.cell(1, 3)}),
             (QStringList{"ab", "xaby", "AB", "ab ab"}));
    QVERIFY(!t.b.form.UndoAction->isEnabled());
    QVERIFY(!t.b.form.edits().modified());
    t.b.form.RedoAction->trigger();
    QCOMPARE(t.cell(1, 3), "Q Q");
    t.b.form.UndoAction->trigger();

    // Nothing to replace, or nothing that would change: no step.
    t.query()->setText("zzz");
    QTest::mouseClick(replaceAll, Qt::LeftButton);
    QCOMPARE(t.status(), "Не найдено: «zzz».");
    t.query()->setText("no");
    QTest::mouseClick(t.part<QCheckBox>("FindWholeCell"), Qt::LeftButton);
    t.replacement()->setText("no");
    QTest::mouseClick(replaceAll, Qt::LeftButton);
    QCOMPARE(t.status(), "Замена не меняет ни одной ячейки.");
    QVERIFY(!t.b.form.UndoAction->isEnabled());
    QVERIFY(t.b.failures.empty());
}

void FindBarTest::refusedReplacementsChangeNothing_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("reason");  // what the status bar names

    QTest::newRow("field separator") << "a;b" << "«;»";
    QTest::newRow("line break") << "a\nb" << "Перевод строки";
    QTest::newRow("carriage return") << "a\rb" << "Перевод строки";
    QTest::newRow("no Windows-1251 byte") << QString::fromUtf8("aΩb") << "«Ω»";
}

void FindBarTest::refusedReplacementsChangeNothing()
{
    QFETCH(QString, replacement);
    QFETCH(QString, reason);

    BarBench t("ab;c;ab;\r\n");
    t.ask("ab", true);
    t.replacement()->setText(replacement);
    QCOMPARE(t.replacement()->text(), replacement);
    for (const char* button : {"ReplaceOne", "ReplaceAll"}) {
        t.b.form.StatusBar1->clearMessage();
        QTest::mouseClick(t.part<QPushButton>(button), Qt::LeftButton);
        QVERIFY2(t.status().contains(reason), qPrintable(t.status()));
        QCOMPARE(t.cell(0, 1), "ab");
        QCOMPARE(t.cell(2, 1), "ab");
        QCOMPARE(t.current(), QPoint(0, 1));
        QVERIFY(!t.b.form.UndoAction->isEnabled());
    }
    QVERIFY(t.b.failures.empty());
}

void FindBarTest::foundCellIsNeverUnderTheBar()
{
    // Twelve columns, wider than the window: a match in the last column lies
    // at the grid's right edge, where the bar is.
    std::string text;
    for (int row = 1; row <= 200; ++row) {
        for (int col = 0; col < 12; ++col)
            text += (col == 11 && (row == 1 || row == 150 || row == 199)) ? "hit;" : "v;";
        text += "\r\n";
    }
    BarBench t(text);
    t.ask("hit");
    const QRect barAtTop = t.bar()->geometry();

    auto check = [&](QPoint cell) {
        QCOMPARE(t.current(), cell);
        QVERIFY(t.currentCellInView());
        QVERIFY(!t.bar()->geometry().intersects(t.currentCellRect()));
    };
    // The first row cannot scroll down below the bar: the bar steps down.
    pressKey(Qt::Key_Return);
    check({11, 1});
    QVERIFY(t.bar()->y() > barAtTop.y());
    pressKey(Qt::Key_Return);
    check({11, 150});
    QCOMPARE(t.bar()->geometry(), barAtTop);
    pressKey(Qt::Key_Return);
    check({11, 199});
    // Going back scrolls row 150 to the top of the view, under the bar: it
    // is scrolled on down until it is clear.
    const int before = t.grid()->verticalScrollBar()->value();
    pressKey(Qt::Key_Return, Qt::ShiftModifier);
    check({11, 150});
    QVERIFY(t.grid()->verticalScrollBar()->value() < before);
    QCOMPARE(t.bar()->geometry(), barAtTop);

    // The bar follows the window's size and the grid keeps its own rule.
    t.b.form.resize(1000, 700);
    QTRY_COMPARE(t.b.form.StringGrid1->width(), t.b.form.frameGeometry().width() - 20);
    QCOMPARE(t.b.form.StringGrid1->geometry().topLeft(), QPoint(8, 32));
    QVERIFY(t.cellArea().contains(t.bar()->geometry()));
    QCOMPARE(t.bar()->geometry().right(), t.cellArea().right() - 4);
}

QTEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
