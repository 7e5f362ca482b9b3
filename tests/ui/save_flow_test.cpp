// The save prompt beside the main window: what a withdrawn pick leaves, the
// line that names the table the answers open, and the place in the table
// that a save keeps.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "table/temp_dir.h"
#include "ui/common/failure.h"
#include "ui/filter/filter_bar.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/string_grid.h"
#include "ui/keyboard.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"
#include "ui/windows/status_strip.h"

using vt::test::pressKey;

namespace {

const std::string kGates = "g1;g2;\r\n";

// The main window and its real prompt over a types folder with TShips.txt
// (as given) and TGates.txt; the start-up file dialog is not asked for.
struct FlowBench {
    explicit FlowBench(const std::string& ships)
    {
        prompt.Timer1->stop();
        form.setPrompt(&prompt);
        vt::ui::setFailureHandler([this](const std::exception& e) { failures.push_back(e.what()); });
        vt::test::writeBytes(dir.file("TShips.txt"), ships);
        vt::test::writeBytes(dir.file("TGates.txt"), kGates);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("window not active");
        form.workspace().open(dir.file("TShips.txt"));
        grid()->setFocus();
    }
    ~FlowBench() { vt::ui::setFailureHandler(nullptr); }

    vt::ui::StringGrid* grid() const { return form.StringGrid1; }
    std::string ships() const { return vt::test::readBytes(dir.file("TShips.txt")); }
    QString line() const { return prompt.Label2->text(); }
    // The selection's cells, in table columns and rows.
    QRect selection() const { return form.gridCommands->selectedRange(); }
    [[nodiscard]] bool promptActive()
    {
        return QTest::qWaitForWindowActive(&prompt);
    }

    vt::test::TempDir dir;
    vt::ui::TForm1 form;
    vt::ui::TOKBottomDlg prompt{form};
    std::vector<std::string> failures;
};

// Rows of five fields, each naming its row.
std::string manyRows(int count)
{
    std::string text;
    for (int row = 1; row <= count; ++row) {
        const std::string r = std::to_string(row);
        text += "a" + r + ";b" + r + ";c" + r + ";d" + r + ";e" + r + ";\r\n";
    }
    return text;
}

}  // namespace

class SaveFlowTest : public QObject {
    Q_OBJECT

private slots:
    void thePromptNamesTheTableItsAnswersOpen();
    void escapeOrTheFrameWithdrawsThePick_data();
    void escapeOrTheFrameWithdrawsThePick();
    void aSaveKeepsThePlaceInTheTable_data();
    void aSaveKeepsThePlaceInTheTable();
    void aSaveKeepsThePlaceClampedToTheTableAsLoaded();
    void aSaveWhileFilteredKeepsTheFilterAndThePlace();
    void aSwitchStartsAtTheTopLeft();
    void aFailedSaveReachesTheErrorBoxAndKeepsThePrompt();
};

void SaveFlowTest::thePromptNamesTheTableItsAnswersOpen()
{
    FlowBench b("s1;\r\n");
    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    QCOMPARE(b.line(), QStringLiteral("Таблица TShips останется открытой."));

    b.form.findChild<QAction*>("Gates1")->trigger();
    QCOMPARE(b.line(), QStringLiteral("«Да» и «Нет» откроют таблицу TGates."));
    QCOMPARE(b.form.StatusNext->text(), QStringLiteral("Следующая таблица: TGates"));
    QVERIFY(b.form.StatusNext->isVisible());

    // Picking the shown table again takes the pick back.
    b.form.findChild<QAction*>("Ships1")->trigger();
    QCOMPARE(b.line(), QStringLiteral("Таблица TShips останется открытой."));
    QVERIFY(!b.form.StatusNext->isVisible());

    // The longest name still fits on the line in the prompt's font.
    b.form.findChild<QAction*>("FactoriesWrecks1")->trigger();
    QVERIFY(b.prompt.Label2->fontMetrics().horizontalAdvance(b.line()) <= b.prompt.Label2->width());
    QVERIFY(b.failures.empty());
}

void SaveFlowTest::escapeOrTheFrameWithdrawsThePick_data()
{
    QTest::addColumn<bool>("escape");  // else the prompt's frame closes it
    QTest::newRow("escape") << true;
    QTest::newRow("closed by its frame") << false;
}

void SaveFlowTest::escapeOrTheFrameWithdrawsThePick()
{
    QFETCH(bool, escape);
    FlowBench b("s1;s2;\r\n");
    vt::test::typeText(QStringLiteral("edited"));
    b.grid()->closeEditorAndStore();
    b.form.findChild<QAction*>("Gates1")->trigger();
    QVERIFY(b.promptActive());

    if (escape)
        pressKey(Qt::Key_Escape);
    else
        QVERIFY(b.prompt.close());

    QVERIFY(!b.prompt.isVisible());
    QVERIFY(!b.form.workspace().pickPending());
    QVERIFY(!b.form.StatusNext->isVisible());
    QVERIFY(b.form.findChild<QAction*>("Ships1")->isChecked());

    // "Нет" after a later "Сохранить" is "not now": the edit stays, nothing
    // is written and TGates is not shown.
    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    QCOMPARE(b.line(), QStringLiteral("Таблица TShips останется открытой."));
    QVERIFY(!b.form.StatusNext->isVisible());
    QTest::keyClick(b.prompt.OKBtn, Qt::Key_Tab);
    pressKey(Qt::Key_Space);
    QVERIFY(!b.prompt.isVisible());
    QCOMPARE(b.form.workspace().CurrentType(), "TShips");
    QCOMPARE(std::string(b.form.table().Cells(0, 1)), "edited");
    QVERIFY(b.form.edits().modified());
    QCOMPARE(b.ships(), "s1;s2;\r\n");
    QVERIFY(b.failures.empty());
}

void SaveFlowTest::aSaveKeepsThePlaceInTheTable_data()
{
    QTest::addColumn<bool>("windowed");
    QTest::newRow("whole table") << false;
    // The grid given 200 rows and 3 columns at a time: the window stays too.
    QTest::newRow("window") << true;
}

void SaveFlowTest::aSaveKeepsThePlaceInTheTable()
{
    QFETCH(bool, windowed);
    FlowBench b(manyRows(3000));
    vt::ui::StringGrid* grid = b.grid();
    if (windowed)
        grid->cellModel()->setWindowCaps(200, 3);
    grid->goToCell(3, 2400);
    pressKey(Qt::Key_Down, Qt::ShiftModifier);
    pressKey(Qt::Key_Left, Qt::ShiftModifier);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    vt::test::typeText(QStringLiteral("x"));
    const QPoint current = grid->currentCell();
    const QRect selection = b.selection();
    const int top = grid->verticalScrollBar()->value();
    const int left = grid->horizontalScrollBar()->value();
    QCOMPARE(current, QPoint(2, 2401));
    QCOMPARE(selection, QRect(QPoint(2, 2400), QPoint(3, 2401)));
    QVERIFY(top > 0);

    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);  // "Да"

    QVERIFY(!b.prompt.isVisible());
    QVERIFY(b.ships().find("a2401;b2401;x;d2401;e2401;\r\n") != std::string::npos);
    QVERIFY(!b.form.edits().modified());
    QCOMPARE(grid->currentCell(), current);
    QCOMPARE(b.selection(), selection);
    QCOMPARE(grid->verticalScrollBar()->value(), top);
    QCOMPARE(grid->horizontalScrollBar()->value(), left);
    // The selection still grows from where it was started, not from the
    // current cell, after one save and the next: Shift+Up takes its bottom
    // row away, as before the saves.
    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);
    QCOMPARE(b.selection(), selection);
    b.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.form));
    grid->setFocus();
    pressKey(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(b.selection(), QRect(QPoint(2, 2400), QPoint(3, 2400)));

    // A selected range stays too, and Shift+arrows go on from the current cell.
    grid->selectRange(QRect(QPoint(1, 2000), QPoint(3, 2010)));
    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);
    QCOMPARE(grid->currentCell(), QPoint(1, 2000));
    QCOMPARE(b.selection(), QRect(QPoint(1, 2000), QPoint(3, 2010)));
    b.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.form));
    grid->setFocus();
    pressKey(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(b.selection(), QRect(QPoint(1, 2000), QPoint(1, 2001)));
    QVERIFY(b.failures.empty());
}

void SaveFlowTest::aSaveKeepsThePlaceClampedToTheTableAsLoaded()
{
    // Columns added and left empty (a paste that grew the table, emptied
    // again) are not written: the table read back is narrower than the one
    // saved, and the current cell moves into it.
    FlowBench b(manyRows(5));
    vt::ui::StringGrid* grid = b.grid();
    vt::Shape wider = b.form.table().shape();
    wider.colCount = 7;
    b.form.edits().changeCells(vt::CellWrites(), wider, "вставка");
    grid->goToCell(6, 3);
    QCOMPARE(grid->currentCell(), QPoint(6, 3));

    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);

    QCOMPARE(b.form.table().ColCount(), 5);
    QCOMPARE(grid->currentCell(), QPoint(4, 3));
    QCOMPARE(b.selection(), QRect(QPoint(4, 3), QSize(1, 1)));
    QVERIFY(b.failures.empty());
}

void SaveFlowTest::aSaveWhileFilteredKeepsTheFilterAndThePlace()
{
    // Rows 1, 10-19, 100-199 and 1000-1999 hold "a1" in their first cell.
    FlowBench b(manyRows(3000));
    vt::ui::StringGrid* grid = b.grid();
    b.form.FilterBar1->openBar();
    b.form.FilterBar1->box(0)->setText(QStringLiteral("a1"));
    b.form.FilterBar1->apply();
    const int shown = grid->model()->rowCount();
    QCOMPARE(shown, 1111);
    grid->setFocus();
    grid->goToCell(2, 1900);
    vt::test::typeText(QStringLiteral("x"));
    const QPoint current = grid->currentCell();
    const int top = grid->verticalScrollBar()->value();
    QVERIFY(top > 0);

    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);  // "Да"

    QVERIFY(b.ships().find("a1900;b1900;x;d1900;e1900;\r\n") != std::string::npos);
    QCOMPARE(b.form.FilterBar1->box(0)->text(), QStringLiteral("a1"));
    QCOMPARE(grid->model()->rowCount(), shown);
    QCOMPARE(grid->currentCell(), current);
    QCOMPARE(grid->verticalScrollBar()->value(), top);
    QVERIFY(b.failures.empty());
}

void SaveFlowTest::aSwitchStartsAtTheTopLeft()
{
    FlowBench b(manyRows(3000));
    b.grid()->goToCell(3, 2400);
    b.form.findChild<QAction*>("Gates1")->trigger();
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);  // "Да": a save, then TGates

    QCOMPARE(b.form.workspace().CurrentType(), "TGates");
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 1));
    QCOMPARE(b.grid()->verticalScrollBar()->value(), 0);
    QVERIFY(b.failures.empty());
}

// The write runs on a thread of its own; its failure still reaches the error
// box from the window's thread, naming the file, with the edits and the prompt kept.
void SaveFlowTest::aFailedSaveReachesTheErrorBoxAndKeepsThePrompt()
{
    FlowBench b("s1;s2;\r\n");
    vt::test::typeText(QStringLiteral("x"));
    pressKey(Qt::Key_Return);
    b.form.N3->trigger();
    QVERIFY(b.promptActive());
    std::filesystem::remove(b.dir.file("TShips.txt"));
    std::filesystem::create_directory(b.dir.file("TShips.txt"));

    pressKey(Qt::Key_Return);  // "Да"

    QCOMPARE(b.failures.size(), std::size_t{1});
    QVERIFY2(b.failures[0].find("TShips.txt") != std::string::npos, b.failures[0].c_str());
    QVERIFY(b.prompt.isVisible());
    QVERIFY(b.form.edits().modified());

    std::filesystem::remove(b.dir.file("TShips.txt"));
    QVERIFY(b.promptActive());
    pressKey(Qt::Key_Return);
    QCOMPARE(b.failures.size(), std::size_t{1});
    QVERIFY(!b.prompt.isVisible());
    QCOMPARE(b.ships(), std::string("x;s2;\r\n"));
}

QTEST_MAIN(SaveFlowTest)
#include "save_flow_test.moc"
