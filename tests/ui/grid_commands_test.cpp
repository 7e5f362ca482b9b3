// Ranges and the clipboard: tab-separated text both ways, a pasted block that
// grows the table, refusals of what a cell cannot hold, cut, clear, select
// all and go to a row, each change one undo step.

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include "ui/windows/status_strip.h"
#include <QTimer>
#include <QWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <optional>
#include <string>

#include "ui/grid/clipboard_block.h"
#include "ui/grid/cp1251.h"
#include "ui/form_bench.h"
#include "ui/grid/cell_editor.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/paste_read.h"
#include "ui/keyboard.h"
#include "ui/progress_watch.h"
#include "ui/grid/string_grid.h"
#include "workspace/type_catalogue.h"

using vt::test::FormBench;
using vt::test::pressKey;
using vt::ui::CellBlock;

namespace {

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void setClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// A spreadsheet's copy of its cells as text, as Calc makes it: cells joined
// by tabs, every row ended by `lineEnd`; a cell is put in quotes, its quotes
// doubled, only when it holds a tab or a line break.
QString spreadsheetCopy(const CellBlock& sheet, const QString& lineEnd)
{
    QString text;
    for (const QStringList& row : sheet) {
        for (qsizetype col = 0; col < row.size(); ++col) {
            if (col > 0)
                text += u'\t';
            QString cell = row[col];
            if (cell.contains(u'\t') || cell.contains(u'\n'))
                cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
            text += cell;
        }
        text += lineEnd;
    }
    return text;
}

// A spreadsheet's paste of text, as Calc reads it with the separator a tab
// and the text delimiter a double quote: a cell that begins with a quote runs
// to the quote that closes it, a doubled quote inside standing for one.
CellBlock spreadsheetPaste(const QString& text)
{
    CellBlock sheet;
    QStringList row;
    QString cell;
    qsizetype i = 0;
    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
    };
    while (i < text.size()) {
        if (cell.isEmpty() && text[i] == u'"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                    cell += text[++i];
                else if (text[i] == u'"')
                    break;
                else
                    cell += text[i];
            }
            ++i;
            continue;
        }
        if (text[i] == u'\t') {
            endCell();
        } else if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endCell();
            sheet.append(row);
            row.clear();
        } else {
            cell += text[i];
        }
        ++i;
    }
    return sheet;
}

// A shown main window over "a;b;c;" / "d;e;f;" / "g;h;i;", the grid focused
// at its first data cell.
struct Bench : FormBench {
    Bench()
    {
        show();
        openTable("a;b;c;\r\nd;e;f;\r\ng;h;i;\r\n");
        grid()->setFocus();
    }
    vt::ui::StringGrid* grid() const { return form.StringGrid1; }
    std::string cell(int col, int row) { return std::string(form.table().Cells(col, row)); }
    // The table's text, row by row, for comparing whole tables.
    std::string rows()
    {
        std::string text;
        for (int row = 1; row < form.table().RowCount(); ++row) {
            for (int col = 0; col < form.table().ColCount(); ++col)
                text += cell(col, row) + "|";
            text += "\n";
        }
        return text;
    }
    void select(int left, int top, int right, int bottom)
    {
        grid()->selectRange(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    QStringList refusals;
};

}  // namespace

class GridCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void blockText_data();
    void blockText();
    void copiedRangeIsTabSeparatedUnicode();
    void cellsGoToASpreadsheetAndBackUnchanged_data();
    void cellsGoToASpreadsheetAndBackUnchanged();
    void pastedBlockGrowsTheTableInOneStep();
    void onePastedValueFillsTheSelection();
    void aStoppedPasteChangesNothingAndAFinishedOneIsOneStep();
    void aPasteThatACellCannotHoldIsRefusedWhole_data();
    void aPasteThatACellCannotHoldIsRefusedWhole();
    void cutAndDeleteClearTheRangeInOneStep();
    void aBlockAndItsUndoTellTheViewOnce();
    void anOpenEditorKeepsItsOwnKeys();
    void rowsGoInAboveAndOutOfTheSelectionUndoably();
    void shiftF10OpensTheContextMenuWhereTheKeyboardWorks();
    void selectAllAndGoToRow();
    void everyCommandThatMovesTheCurrentCellAnchorsThere_data();
    void everyCommandThatMovesTheCurrentCellAnchorsThere();
};

void GridCommandsTest::blockText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellBlock>("block");
    QTest::addColumn<QString>("writtenBack");  // what copying that block gives
    QTest::newRow("one cell") << "x" << CellBlock{{"x"}} << "x\n";
    QTest::newRow("rows and columns, last line end") << "a\tb\nc\td\n" << CellBlock{{"a", "b"}, {"c", "d"}}
                                                      << "a\tb\nc\td\n";
    QTest::newRow("CR LF and lone CR") << "a\r\nb\rc" << CellBlock{{"a"}, {"b"}, {"c"}} << "a\nb\nc\n";
    QTest::newRow("empty cells and an empty row") << "\tb\n\n" << CellBlock{{"", "b"}, {"", ""}}
                                                  << "\tb\n\t\n";
    QTest::newRow("ragged rows are filled") << "a\nb\tc\td" << CellBlock{{"a", "", ""}, {"b", "c", "d"}}
                                            << "a\t\t\nb\tc\td\n";
    QTest::newRow("quoted tab and doubled quote") << "\"x\ty\"\t\"say \"\"hi\"\"\"\n"
                                                  << CellBlock{{"x\ty", "say \"hi\""}}
                                                  << "\"x\ty\"\tsay \"hi\"\n";
    QTest::newRow("a cell beginning with a quote comes back") << "\"\"\"q\"\"\"" << CellBlock{{"\"q\""}}
                                                              << "\"\"\"q\"\"\"\n";
    QTest::newRow("a quote that closes nothing is text") << "\"ab\tc" << CellBlock{{"\"ab", "c"}}
                                                         << "\"\"\"ab\"\tc\n";
    QTest::newRow("a cell in quotes that a spreadsheet did not quote keeps them")
        << QString::fromUtf8("\"в кавычках\"\t\"x\"\r\n\"\"")
        << CellBlock{{QString::fromUtf8("\"в кавычках\""), "\"x\""}, {"\"\"", ""}}
        << QString::fromUtf8("\"\"\"в кавычках\"\"\"\t\"\"\"x\"\"\"\n\"\"\"\"\"\"\t\n");
    QTest::newRow("a quoted line break, with and without quotes inside")
        << "\"a\nb\"\t\"say \"\"hi\"\"\r\nthere\"\n"
        << CellBlock{{"a\nb", "say \"hi\"\r\nthere"}}
        << "\"a\nb\"\t\"say \"\"hi\"\"\r\nthere\"\n";
    QTest::newRow("Cyrillic") << QString::fromUtf8("Стриж\t381") << CellBlock{{QString::fromUtf8("Стриж"), "381"}}
                              << QString::fromUtf8("Стриж\t381\n");
    QTest::newRow("a tab at the very end ends an empty cell") << "a\t" << CellBlock{{"a", ""}} << "a\t\n";
    QTest::newRow("empty text") << "" << CellBlock{} << "";
}

void GridCommandsTest::blockText()
{
    QFETCH(QString, text);
    QFETCH(CellBlock, block);
    QFETCH(QString, writtenBack);
    QCOMPARE(vt::ui::textToBlock(text), block);
    QCOMPARE(vt::ui::blockToText(block), writtenBack);
    QCOMPARE(vt::ui::textToBlock(writtenBack), block);

    // The bytes a paste reads and a copy writes, cell by cell, agree.
    const std::string bytes = vt::ui::encodeCp1251(text).value();
    const vt::ui::ByteBlock bytesRead(bytes);
    QCOMPARE(bytesRead.height(), block.size());
    std::string written;
    for (int row = 0; row < bytesRead.height(); ++row) {
        QCOMPARE(bytesRead.width(), block[row].size());
        for (int col = 0; col < bytesRead.width(); ++col) {
            QCOMPARE(vt::ui::decodeCp1251(bytesRead.cell(col, row)), block[row][col]);
            if (col > 0)
                written.push_back('\t');
            vt::ui::appendClipboardCell(bytesRead.cell(col, row), written);
        }
        written.push_back('\n');
    }
    QCOMPARE(vt::ui::decodeCp1251(written), writtenBack);
}

void GridCommandsTest::copiedRangeIsTabSeparatedUnicode()
{
    Bench b;
    b.form.table().SetCells(1, 2, "\xd1\xf2\xf0\xe8\xe6");  // "Стриж" in Windows-1251
    b.select(1, 1, 2, 2);
    pressKey(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QString::fromUtf8("b\tc\nСтриж\tf\n"));

    // Ctrl+Insert copies too; without a selection, the current cell alone.
    b.grid()->goToCell(0, 3);
    pressKey(Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(clipboardText(), "g\n");
}

void GridCommandsTest::cellsGoToASpreadsheetAndBackUnchanged_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("rows ended by LF") << "\n";
    QTest::newRow("rows ended by CR LF") << "\r\n";
}

void GridCommandsTest::cellsGoToASpreadsheetAndBackUnchanged()
{
    QFETCH(QString, lineEnd);
    // What a cell can hold, quotes anywhere; no line breaks, which no cell
    // of a type table holds.
    const CellBlock sheet{
        {QString::fromUtf8("\"в кавычках\""), "\"x\"", "plain"},
        {"\"\"", "a\"b", "\"open"},
        {"\"q\" and \"r\"", "\"1\", \"2\"", "end\""},
    };
    Bench b;
    // The spreadsheet's copy pasted into the editor: each cell as it was.
    b.grid()->goToCell(0, 1);
    setClipboard(spreadsheetCopy(sheet, lineEnd));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.cell(0, 1), "\"\xe2 \xea\xe0\xe2\xfb\xf7\xea\xe0\xf5\"");
    QCOMPARE(b.cell(1, 2), "a\"b");
    QCOMPARE(b.cell(0, 3), "\"q\" and \"r\"");
    const std::string pasted = b.rows();

    // The editor's copy pasted into the spreadsheet: the same cells.
    b.select(0, 1, 2, 3);
    pressKey(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(spreadsheetPaste(clipboardText()), sheet);

    // And copied from there into the editor again: the same bytes.
    b.openTable("a;b;c;\r\n");
    b.grid()->setFocus();
    b.grid()->goToCell(0, 1);
    setClipboard(spreadsheetCopy(spreadsheetPaste(clipboardText()), lineEnd));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.rows(), pasted);
    QVERIFY(b.failures.empty());
}

void GridCommandsTest::pastedBlockGrowsTheTableInOneStep()
{
    Bench b;
    const std::string before = b.rows();
    b.grid()->goToCell(2, 2);
    setClipboard(QString::fromUtf8("1\t2\n3\tЩит\n"));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.form.table().ColCount(), 4);
    QCOMPARE(b.form.table().RowCount(), 4);
    QCOMPARE(b.cell(2, 2), "1");
    QCOMPARE(b.cell(3, 2), "2");
    QCOMPARE(b.cell(2, 3), "3");
    QCOMPARE(b.cell(3, 3), "\xd9\xe8\xf2");
    QCOMPARE(b.cell(3, 0), "3");  // the new column is numbered in the header
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: вставка"));
    QCOMPARE(b.grid()->selectionModel()->selectedIndexes().size(), 4);

    b.form.UndoAction->trigger();
    QCOMPARE(b.form.table().ColCount(), 3);
    QCOMPARE(b.form.table().RowCount(), 4);
    QCOMPARE(b.rows(), before);
    QVERIFY(!b.form.edits().modified());

    // Shift+Insert pastes as well.
    b.grid()->setFocus();
    b.grid()->goToCell(0, 1);
    setClipboard("z");
    pressKey(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(b.cell(0, 1), "z");
    QVERIFY(b.failures.empty());
}

void GridCommandsTest::onePastedValueFillsTheSelection()
{
    Bench b;
    b.select(0, 1, 1, 2);
    setClipboard("0\n");
    b.form.gridCommands->PasteAction->trigger();
    QCOMPARE(b.rows(), "0|0|c|\n0|0|f|\ng|h|i|\n");
}

void GridCommandsTest::aStoppedPasteChangesNothingAndAFinishedOneIsOneStep()
{
    Bench b;
    // Three rows and three columns more than the table has, through a
    // selection that a stop must leave as it was.
    QString block;
    for (int row = 0; row < 6; ++row)
        block += QStringLiteral("r%1a\tr%1b\tr%1c\tr%1d\n").arg(row);
    setClipboard(block);
    b.select(1, 1, 2, 2);
    const std::string before = b.rows();
    const QModelIndexList selectedBefore = b.grid()->selectionModel()->selectedIndexes();
    const QPoint currentBefore = b.grid()->currentCell();
    {
        vt::test::ProgressWatch stopping(vt::test::ProgressWatch::ByEscape);
        b.form.gridCommands->PasteAction->trigger();
        QCOMPARE(stopping.shown, QStringList{QString::fromUtf8("Вставка в таблицу «TShips.txt»…")});
        QCOMPARE(stopping.stopButtons, 1);
        // The reading left behind runs to its end unseen, and changes nothing.
        QTest::qWait(100);
    }
    QCOMPARE(b.rows(), before);
    QCOMPARE(b.form.table().ColCount(), 3);
    QCOMPARE(b.form.table().RowCount(), 4);
    QVERIFY(!b.form.UndoAction->isEnabled());
    QVERIFY(!b.form.edits().modified());
    QCOMPARE(b.grid()->selectionModel()->selectedIndexes(), selectedBefore);
    QCOMPARE(b.grid()->currentCell(), currentBefore);
    QVERIFY(b.form.StatusBar1->currentMessage().isEmpty());
    // The reading told of the stop keeps neither a block nor a refusal.
    std::atomic<bool> stopped = true;
    const vt::ui::PasteRead givenUp = vt::ui::readPaste(block, &stopped);
    QVERIFY(!givenUp.block && givenUp.refusal.isEmpty());
    stopped = false;
    QCOMPARE(vt::ui::readPaste(block, &stopped).block->height(), 6);

    // Let run, the same paste shows the box while it reads and again while
    // it writes, this time without a stop, and is one step.
    {
        vt::test::ProgressWatch watching(vt::test::ProgressWatch::None);
        b.form.gridCommands->PasteAction->trigger();
        QCOMPARE(watching.shown.size(), 2);
        QCOMPARE(watching.stopButtons, 1);
    }
    QCOMPARE(b.form.table().ColCount(), 5);
    QCOMPARE(b.form.table().RowCount(), 7);
    QCOMPARE(b.rows(), "a|r0a|r0b|r0c|r0d|\nd|r1a|r1b|r1c|r1d|\ng|r2a|r2b|r2c|r2d|\n"
                       "|r3a|r3b|r3c|r3d|\n|r4a|r4b|r4c|r4d|\n|r5a|r5b|r5c|r5d|\n");
    QCOMPARE(b.cell(4, 0), "4");
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: вставка"));
    const std::string pasted = b.rows();

    // Its undo and redo show the same box, once each, with no stop: they
    // change the table as they go.
    vt::test::ProgressWatch watching(vt::test::ProgressWatch::None);
    b.form.UndoAction->trigger();
    QCOMPARE(b.rows(), before);
    QCOMPARE(b.form.table().ColCount(), 3);
    QVERIFY(!b.form.UndoAction->isEnabled());
    QVERIFY(!b.form.edits().modified());
    b.form.RedoAction->trigger();
    QCOMPARE(b.rows(), pasted);
    QCOMPARE(watching.shown, QStringList({QString::fromUtf8("Отмена: «вставка» в таблице «TShips.txt»…"),
                                          QString::fromUtf8("Повтор: «вставка» в таблице «TShips.txt»…")}));
    QCOMPARE(watching.stopButtons, 0);
    QVERIFY(b.failures.empty());
}

void GridCommandsTest::aPasteThatACellCannotHoldIsRefusedWhole_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("named");
    QTest::newRow("a ; in a value") << "ok\tx;y\n" << QString::fromUtf8("«;»");
    QTest::newRow("a line break in a quoted value") << "ok\t\"x\ny\"\n" << QString::fromUtf8("Перевод строки");
    QTest::newRow("a character outside Windows-1251") << QString::fromUtf8("ok\tł\n") << QString::fromUtf8("«ł»");
}

void GridCommandsTest::aPasteThatACellCannotHoldIsRefusedWhole()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, named);
    Bench b;
    const std::string before = b.rows();
    setClipboard(clipboard);
    b.form.gridCommands->PasteAction->trigger();
    QCOMPARE(b.rows(), before);
    QVERIFY(b.form.StatusBar1->currentMessage().contains(named));
    QVERIFY(!b.form.UndoAction->isEnabled());
}

void GridCommandsTest::aBlockAndItsUndoTellTheViewOnce()
{
    Bench b;
    const std::string before = b.rows();
    const vt::ui::CellTableModel* model = b.grid()->cellModel();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    b.grid()->goToCell(1, 1);
    setClipboard(QStringLiteral("1\t2\n3\t4\n5\t6\n"));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.rows(), std::string("a|1|2|\nd|3|4|\ng|5|6|\n"));
    // One signal for the whole block, spanning its cells.
    QCOMPARE(changed.count(), 1);
    const QModelIndex topLeft = changed.at(0).at(0).value<QModelIndex>();
    const QModelIndex bottomRight = changed.at(0).at(1).value<QModelIndex>();
    QCOMPARE(topLeft, model->indexOfCell(1, 1));
    QCOMPARE(bottomRight, model->indexOfCell(2, 3));

    changed.clear();
    b.select(0, 1, 2, 3);
    pressKey(Qt::Key_Delete);
    QCOMPARE(changed.count(), 1);
    changed.clear();
    b.form.edits().undo();
    b.form.edits().undo();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(b.rows(), before);
}

void GridCommandsTest::cutAndDeleteClearTheRangeInOneStep()
{
    Bench b;
    b.select(0, 1, 1, 2);
    pressKey(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clipboardText(), "a\tb\nd\te\n");
    QCOMPARE(b.rows(), "||c|\n||f|\ng|h|i|\n");
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: вырезание"));
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(b.rows(), "a|b|c|\nd|e|f|\ng|h|i|\n");

    b.select(1, 2, 2, 3);
    pressKey(Qt::Key_Delete);
    QCOMPARE(b.rows(), "a|b|c|\nd|||\ng|||\n");
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: очистка"));
    b.form.UndoAction->trigger();
    QCOMPARE(b.rows(), "a|b|c|\nd|e|f|\ng|h|i|\n");
}

void GridCommandsTest::anOpenEditorKeepsItsOwnKeys()
{
    Bench b;
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_Home);
    pressKey(Qt::Key_Delete);  // deletes a character, not the cell
    QVERIFY(b.grid()->editorOpen());
    QCOMPARE(b.cell(0, 1), "");
    b.type("xy");
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_C, Qt::ControlModifier);  // copies the editor's selected text
    QCOMPARE(clipboardText(), "xy");
    QCOMPARE(b.grid()->selectionModel()->selectedIndexes().size(), 1);
}

void GridCommandsTest::rowsGoInAboveAndOutOfTheSelectionUndoably()
{
    Bench b;
    b.grid()->goToCell(1, 2);
    pressKey(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(b.rows(), "a|b|c|\n|||\nd|e|f|\ng|h|i|\n");
    QCOMPARE(b.grid()->currentCell(), QPoint(1, 2));  // on the new row
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: вставка строки 2"));

    // The selected rows go, whatever columns the selection spans.
    b.select(2, 1, 2, 2);
    pressKey(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(b.rows(), "d|e|f|\ng|h|i|\n");
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: удаление строк 1–2"));
    QCOMPARE(b.form.StatusSize->text(), QString::fromUtf8("2 × 3 (строк × столбцов)"));

    pressKey(Qt::Key_Z, Qt::ControlModifier);
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(b.rows(), "a|b|c|\nd|e|f|\ng|h|i|\n");
    QVERIFY(!b.form.edits().modified());

    // Both are offered on the grid's context menu.
    QList<QAction*> offered;
    QTimer::singleShot(0, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            offered = menu->actions();
            menu->close();
        }
    });
    const QPoint at = b.grid()->visualRect(b.grid()->cellModel()->indexOfCell(0, 3)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, b.grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(b.grid()->viewport(), &event);
    QVERIFY(offered.contains(b.form.gridCommands->CopyAction));
    QVERIFY(offered.contains(b.form.gridCommands->InsertRowAction));
    QVERIFY(offered.contains(b.form.gridCommands->DeleteRowsAction));
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 3));  // the clicked cell
    QVERIFY(b.failures.empty());
}

void GridCommandsTest::shiftF10OpensTheContextMenuWhereTheKeyboardWorks()
{
    Bench b;
    b.select(1, 2, 2, 3);
    struct Shown {
        QList<QAction*> actions;
        QPoint at;
        QWidget* owner;
    };
    // The menu that Shift+F10 opens, closed as it shows.
    const auto menuOfShiftF10 = [](QWidget* focused) {
        std::optional<Shown> shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = Shown{menu->actions(), menu->pos(), menu->parentWidget()};
                menu->close();
            }
        });
        QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
        // A menu that does not wait for its answer is still open.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = Shown{menu->actions(), menu->pos(), menu->parentWidget()};
            menu->close();
        }
        return shown;
    };

    // On the grid: its own menu, at the current cell, the selection kept.
    const std::optional<Shown> grid = menuOfShiftF10(b.grid());
    QVERIFY(grid.has_value());
    QVERIFY(grid->actions.contains(b.form.gridCommands->PasteAction));
    QVERIFY(grid->actions.contains(b.form.gridCommands->DeleteRowsAction));
    const QRect cell = b.grid()->visualRect(b.grid()->currentIndex());
    QCOMPARE(grid->at, b.grid()->viewport()->mapToGlobal(cell.center()));
    QCOMPARE(b.grid()->selectionModel()->selectedIndexes().size(), 4);

    // In an open editor: the editor's menu, for its text.
    QTest::keyClick(b.grid(), Qt::Key_F2);
    QVERIFY(b.grid()->editorOpen());
    const std::optional<Shown> editor = menuOfShiftF10(b.grid()->editor());
    QVERIFY(editor.has_value());
    QVERIFY(!editor->actions.contains(b.form.gridCommands->DeleteRowsAction));
    QCOMPARE(editor->owner, b.grid()->editor());
    QVERIFY(b.grid()->editorOpen());
}

void GridCommandsTest::selectAllAndGoToRow()
{
    Bench b;
    pressKey(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(b.grid()->selectionModel()->selectedIndexes().size(), 9);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->intMinimum(), 1);
        QCOMPARE(dialog->intMaximum(), 3);
        // Room for the whole title beside a title bar's buttons.
        const QFontMetrics title(QApplication::font());
        QVERIFY(dialog->width() > title.horizontalAdvance(dialog->windowTitle()) + 150);
        dialog->setIntValue(3);
        dialog->accept();
    });
    pressKey(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(b.grid()->currentCell(), QPoint(0, 3));
    QCOMPARE(b.form.StatusCell->text(), QString::fromUtf8("Строка 3, столбец 0"));
}

void GridCommandsTest::everyCommandThatMovesTheCurrentCellAnchorsThere_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QPoint>("current");  // where the command leaves the current cell
    QTest::newRow("insert a row, Ctrl+Shift++") << "ctrl+shift+plus" << QPoint(1, 3);
    QTest::newRow("insert a row, Ctrl+=") << "ctrl+equal" << QPoint(1, 3);
    QTest::newRow("delete rows") << "ctrl+minus" << QPoint(1, 2);
    QTest::newRow("paste") << "paste" << QPoint(1, 3);
    QTest::newRow("undo of an insert above") << "undo" << QPoint(1, 1);
    QTest::newRow("redo of an insert above") << "redo" << QPoint(1, 3);
    QTest::newRow("go to row") << "ctrl+g" << QPoint(1, 5);
    QTest::newRow("a match of the search of all tables") << "match" << QPoint(2, 4);
}

void GridCommandsTest::everyCommandThatMovesTheCurrentCellAnchorsThere()
{
    QFETCH(QString, command);
    QFETCH(QPoint, current);
    FormBench b;
    b.show();
    b.openTable("a;b;c;\r\nd;e;f;\r\ng;h;i;\r\nj;k;l;\r\nm;n;o;\r\np;q;r;\r\n");
    vt::ui::StringGrid* grid = b.form.StringGrid1;
    grid->setFocus();
    // A range selected upwards from row 3 to row 2: its anchor is row 3.
    // Undo and redo take back or bring again a row inserted above it, which
    // moves the range.
    const bool history = command == QLatin1String("undo") || command == QLatin1String("redo");
    if (history) {
        grid->goToCell(1, 1);
        pressKey(Qt::Key_Equal, Qt::ControlModifier);
        if (command == QLatin1String("redo"))
            pressKey(Qt::Key_Z, Qt::ControlModifier);
    }
    grid->goToCell(1, 3);
    pressKey(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(grid->currentCell(), QPoint(1, 2));

    if (command == QLatin1String("ctrl+shift+plus")) {
        grid->goToCell(1, 3);  // the range starts afresh from the new row's place
        pressKey(Qt::Key_Up, Qt::ShiftModifier);
        pressKey(Qt::Key_Down, Qt::ShiftModifier);
        // Through the window system, as a keyboard sends it: Shift is held
        // down before and while the command runs.
        QWindow* window = b.form.windowHandle();
        QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
    } else if (command == QLatin1String("ctrl+equal")) {
        pressKey(Qt::Key_Down, Qt::ShiftModifier);
        pressKey(Qt::Key_Equal, Qt::ControlModifier);
    } else if (command == QLatin1String("ctrl+minus")) {
        pressKey(Qt::Key_Minus, Qt::ControlModifier);
    } else if (command == QLatin1String("paste")) {
        setClipboard(QStringLiteral("x\ty"));
        pressKey(Qt::Key_Down, Qt::ShiftModifier);
        pressKey(Qt::Key_V, Qt::ControlModifier);
    } else if (command == QLatin1String("undo")) {
        pressKey(Qt::Key_Z, Qt::ControlModifier);
    } else if (command == QLatin1String("redo")) {
        pressKey(Qt::Key_Y, Qt::ControlModifier);
    } else if (command == QLatin1String("ctrl+g")) {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                dialog->setIntValue(5);
                dialog->accept();
            }
        });
        pressKey(Qt::Key_G, Qt::ControlModifier);
        // Back from the dialog.
        b.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b.form));
        grid->setFocus();
    } else {
        b.form.goToMatch(*vt::findType("TShips"), 4, 2);
    }
    QCOMPARE(grid->currentCell(), current);

    // Shift+Down selects the current cell and the one below it, nothing else.
    pressKey(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(b.form.gridCommands->selectedRange(), QRect(current, QSize(1, 2)));
    QVERIFY(b.failures.empty());
}

QTEST_MAIN(GridCommandsTest)
#include "grid_commands_test.moc"
