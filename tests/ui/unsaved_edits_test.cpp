// The main window keeps the user's edits in sight and never throws them away
// without a question: caption, status bar and changed-cell marks follow edits,
// saves, undo and loads; closing and opening ask first; every command is
// reachable from the keyboard.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include "ui/windows/status_strip.h"
#include <QTest>

#include <filesystem>
#include <string>

#include "table/temp_dir.h"
#include "ui/answer_box.h"
#include "ui/grid/cell_table_model.h"
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include "ui/form_bench.h"
#include "ui/keyboard.h"
#include "ui/grid/string_grid.h"

using vt::test::FormBench;
using vt::test::answerNextBox;
using vt::test::pressKey;

namespace {

const QString kCaption = QString::fromUtf8("Редактор типов в Vantor");

bool marked(FormBench& b, int col, int row)
{
    const vt::ui::CellTableModel* model = b.form.StringGrid1->cellModel();
    return model->data(model->indexOfCell(col, row), Qt::BackgroundRole).isValid();
}

QString cell(FormBench& b, int col, int row)
{
    return QString::fromStdString(std::string(b.form.table().Cells(col, row)));
}

// Opens a two-row table, shows the window and types "x" over the first cell.
void openAndEdit(FormBench& b)
{
    b.show();
    b.openTable("a;b;\r\nc;d;\r\n");
    b.form.StringGrid1->setFocus();
    b.type("x");
    pressKey(Qt::Key_Return);
}

}  // namespace

class UnsavedEditsTest : public QObject {
    Q_OBJECT

private slots:
    void captionStatusAndMarksFollowEditsSavesUndoAndLoads();
    void undoAndRedoCoverCellEditsAndRows();
    void closingAsksOnlyWhenThereAreUnsavedEdits_data();
    void closingAsksOnlyWhenThereAreUnsavedEdits();
    void aSaveThatFailsKeepsTheWindowAndTheEdits();
    void openingAnotherFolderAsksFirst();
    void refusedInputIsSaidInTheStatusBar();
    void undoKeepsTheTwoNewestStepsAndSaysOnceWhenOlderOnesGo();
    void everyCommandFromTheKeyboard();
};

void UnsavedEditsTest::captionStatusAndMarksFollowEditsSavesUndoAndLoads()
{
    FormBench b;
    QCOMPARE(b.form.windowTitle(), kCaption);
    QCOMPARE(b.form.StatusFile->text(), QString::fromUtf8("Папка таблиц не открыта"));

    b.show();
    b.openTable("a;b;\r\nc;d;\r\n");
    // The path is shown as the system writes it: with backslashes on Windows.
    const QString ships = QDir::toNativeSeparators(QString::fromStdString(b.dir.file("TShips.txt")));
    QCOMPARE(b.form.windowTitle(), kCaption + QString::fromUtf8(" — TShips.txt"));
    QCOMPARE(b.form.StatusFile->text(), ships);
    QCOMPARE(b.form.StatusSize->text(), QString::fromUtf8("2 × 2 (строк × столбцов)"));
    QCOMPARE(b.form.StatusCell->text(), QString::fromUtf8("Строка 1, столбец 0"));
    QVERIFY(!b.form.StatusModified->isVisible());

    // Typing makes the table unsaved at once, with the cell marked.
    b.form.StringGrid1->setFocus();
    b.type("x");
    QCOMPARE(b.form.windowTitle(), kCaption + QString::fromUtf8(" — TShips.txt*"));
    QVERIFY(b.form.StatusModified->isVisible());
    QVERIFY(marked(b, 0, 1));
    QVERIFY(!marked(b, 1, 1));
    pressKey(Qt::Key_Return);

    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell(b, 0, 1), "a");
    QVERIFY(!marked(b, 0, 1));
    QVERIFY(!b.form.windowTitle().endsWith('*'));
    pressKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(cell(b, 0, 1), "x");
    QVERIFY(b.form.windowTitle().endsWith('*'));

    QVERIFY(b.form.workspace().saveShown());
    QCOMPARE(vt::test::readBytes(b.dir.file("TShips.txt")), "x;b;\r\nc;d;\r\n");
    QVERIFY(!b.form.windowTitle().endsWith('*'));
    QVERIFY(!b.form.StatusModified->isVisible());
    QVERIFY(!marked(b, 0, 1));

    // Undo past the save: the file holds "x" now, so "a" is the change.
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell(b, 0, 1), "a");
    QVERIFY(marked(b, 0, 1));
    QVERIFY(b.form.windowTitle().endsWith('*'));

    // A pick waits for the prompt's answer; the status bar says what comes next.
    b.typeItem("Laser1")->trigger();
    QVERIFY(b.prompt.shown);
    QVERIFY(b.form.StatusNext->isVisible());
    QCOMPARE(b.form.StatusNext->text(), QString::fromUtf8("Следующая таблица: TLaser"));
    b.form.workspace().CancelBtnClick();
    QVERIFY(!b.form.StatusNext->isVisible());
    QCOMPARE(b.form.windowTitle(), kCaption + QString::fromUtf8(" — TLaser.txt"));
    QVERIFY(!b.form.StatusModified->isVisible());
    QVERIFY(!b.form.UndoAction->isEnabled());
    QVERIFY(b.failures.empty());
}

void UnsavedEditsTest::undoAndRedoCoverCellEditsAndRows()
{
    FormBench b;
    openAndEdit(b);
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: правка ячейки (строка 1, столбец 0)"));
    QVERIFY(!b.form.RedoAction->isEnabled());

    QTest::mouseClick(b.form.Button1, Qt::LeftButton);
    QCOMPARE(b.form.table().RowCount(), 4);
    QVERIFY(marked(b, 0, 3));  // a row the file does not have
    QCOMPARE(b.form.UndoAction->text(), QString::fromUtf8("Отменить: добавление строки"));
    QTest::mouseClick(b.form.Button2, Qt::LeftButton);
    QTest::mouseClick(b.form.Button2, Qt::LeftButton);
    QCOMPARE(b.form.table().RowCount(), 2);
    QCOMPARE(b.form.StatusSize->text(), QString::fromUtf8("1 × 2 (строк × столбцов)"));

    // The menu commands, as a mouse user gives them.
    b.form.UndoAction->trigger();
    b.form.UndoAction->trigger();
    QCOMPARE(b.form.table().RowCount(), 4);
    QCOMPARE(b.form.RedoAction->text(), QString::fromUtf8("Повторить: удаление строки"));
    b.form.UndoAction->trigger();
    QCOMPARE(b.form.table().RowCount(), 3);
    b.form.UndoAction->trigger();
    QCOMPARE(cell(b, 0, 1), "a");
    QVERIFY(!b.form.UndoAction->isEnabled());
    QVERIFY(!b.form.windowTitle().endsWith('*'));

    // Ctrl+Shift+Z redoes as Ctrl+Y does.
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(cell(b, 0, 1), "x");
    pressKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(b.form.table().RowCount(), 4);

    // Undo while a cell is being edited takes that editing back first.
    QTest::keyClick(b.form.StringGrid1, Qt::Key_Home, Qt::ControlModifier);
    b.type("q");
    QVERIFY(b.form.StringGrid1->editorOpen());
    b.form.UndoAction->trigger();
    QVERIFY(!b.form.StringGrid1->editorOpen());
    QCOMPARE(cell(b, 0, 1), "x");
    QVERIFY(b.failures.empty());
}

void UnsavedEditsTest::closingAsksOnlyWhenThereAreUnsavedEdits_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("no edits: no question") << false << QString() << true << QByteArray("a;b;\r\nc;d;\r\n");
    QTest::newRow("Да saves, then closes") << true << QString::fromUtf8("Да") << true
                                           << QByteArray("x;b;\r\nc;d;\r\n");
    QTest::newRow("Нет closes without saving") << true << QString::fromUtf8("Нет") << true
                                              << QByteArray("a;b;\r\nc;d;\r\n");
    QTest::newRow("Отмена does nothing") << true << QString::fromUtf8("Отмена") << false
                                        << QByteArray("a;b;\r\nc;d;\r\n");
}

void UnsavedEditsTest::closingAsksOnlyWhenThereAreUnsavedEdits()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);

    FormBench b;
    if (edited) {
        openAndEdit(b);
    } else {
        b.show();
        b.openTable("a;b;\r\nc;d;\r\n");
    }
    QString question;
    if (!answer.isEmpty())
        answerNextBox(answer, &question);
    QCOMPARE(b.form.close(), closes);
    if (!answer.isEmpty())
        QCOMPARE(question, QString::fromUtf8("Сохранить изменения в «TShips.txt»?"));
    QCOMPARE(QByteArray::fromStdString(vt::test::readBytes(b.dir.file("TShips.txt"))), file);
    QCOMPARE(b.form.isVisible(), !closes);
    if (!closes)
        QCOMPARE(cell(b, 0, 1), "x");  // nothing lost
    QVERIFY(b.failures.empty());
}

void UnsavedEditsTest::aSaveThatFailsKeepsTheWindowAndTheEdits()
{
    FormBench b;
    openAndEdit(b);
    // Gone at once, though the editor watches the file: a watch that held
    // the folder open (as one does on Windows) would keep it, and the save
    // would succeed.
    std::filesystem::remove_all(b.dir.path());
    answerNextBox(QString::fromUtf8("Да"));
    QVERIFY(!b.form.close());
    QVERIFY(b.form.isVisible());
    QCOMPARE(b.failures.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(b.failures[0]).contains(QString::fromUtf8("TShips.txt")));
    QCOMPARE(cell(b, 0, 1), "x");
    QVERIFY(b.form.windowTitle().endsWith('*'));
}

void UnsavedEditsTest::openingAnotherFolderAsksFirst()
{
    FormBench b;
    openAndEdit(b);
    QString question;
    answerNextBox(QString::fromUtf8("Отмена"), &question);
    b.form.N2->trigger();
    QCOMPARE(question, QString::fromUtf8("Сохранить изменения в «TShips.txt»?"));
    QVERIFY(!b.form.fileDialogOpen());
    QCOMPARE(cell(b, 0, 1), "x");
}

void UnsavedEditsTest::refusedInputIsSaidInTheStatusBar()
{
    FormBench b;
    b.show();
    b.openTable("a;b;\r\n");
    b.form.StringGrid1->setFocus();
    b.type(";");
    QVERIFY(b.form.StatusBar1->currentMessage().contains(QString::fromUtf8("«;»")));
    QCOMPARE(cell(b, 0, 1), "a");
    // The folder and file make room for the message while it is shown.
    QVERIFY(!b.form.StatusFile->isVisible());
    b.form.StatusBar1->clearMessage();
    QVERIFY(b.form.StatusFile->isVisible());
    QVERIFY(!b.form.windowTitle().endsWith('*'));
}

void UnsavedEditsTest::undoKeepsTheTwoNewestStepsAndSaysOnceWhenOlderOnesGo()
{
    FormBench b;
    // A history that holds no more than twice this small table.
    b.form.edits().setMinimumHistoryBytes(0);
    b.show();
    b.openTable("a;b;\r\nc;d;\r\n");
    const std::size_t bound = b.form.edits().history().byteLimit();
    QVERIFY(bound > 0 && bound < 4096);

    // A paste larger than the whole bound, then one typed cell.
    QString block;
    for (int row = 0; row < 400; ++row)
        block += QStringLiteral("pasted%1\tx\n").arg(row);
    QGuiApplication::clipboard()->setText(block);
    b.form.StringGrid1->setFocus();
    b.form.StringGrid1->goToCell(0, 1);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.form.table().RowCount(), 401);
    b.form.StringGrid1->goToCell(1, 1);
    b.type("y");
    pressKey(Qt::Key_Return);
    QVERIFY(b.form.StatusBar1->currentMessage().isEmpty());

    // Both can be undone, back to the file as loaded.
    b.form.UndoAction->trigger();
    b.form.UndoAction->trigger();
    QCOMPARE(cell(b, 0, 1), "a");
    QCOMPARE(b.form.table().RowCount(), 3);
    QVERIFY(!b.form.windowTitle().endsWith('*'));
    b.form.RedoAction->trigger();
    b.form.RedoAction->trigger();
    QCOMPARE(cell(b, 1, 1), "y");

    // A third step pushes the paste out: the status bar says so, once.
    b.form.StringGrid1->goToCell(1, 2);
    b.type("z");
    pressKey(Qt::Key_Return);
    QCOMPARE(b.form.StatusBar1->currentMessage(), QString::fromUtf8("Самые старые правки больше нельзя отменить"));
    b.form.StatusBar1->clearMessage();
    b.form.StringGrid1->goToCell(1, 3);
    b.type("w");
    pressKey(Qt::Key_Return);
    QVERIFY(b.form.StatusBar1->currentMessage().isEmpty());
    while (b.form.UndoAction->isEnabled())
        b.form.UndoAction->trigger();
    QCOMPARE(cell(b, 1, 1), "x");  // the typed cells are undone, the paste is not
    QCOMPARE(cell(b, 0, 1), "pasted0");
    QVERIFY(b.form.windowTitle().endsWith('*'));
    QVERIFY(b.failures.empty());
}

void UnsavedEditsTest::everyCommandFromTheKeyboard()
{
    FormBench b;
    b.show();
    b.openTable("a;b;\r\n");

    // Access keys on the menu bar, none used twice.
    QStringList keys;
    for (QMenu* menu : {b.form.N1, b.form.EditMenu, b.form.N6, b.form.N7}) {
        const QString title = menu->title();
        QCOMPARE(title.count(u'&'), 1);
        keys << title.mid(title.indexOf(u'&') + 1, 1).toUpper();
    }
    QCOMPARE(keys, (QStringList{"Ф", "П", "Т", "М"}));

    QCOMPARE(b.form.N2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(b.form.N3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(b.form.N8->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(b.form.UndoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(b.form.RedoAction->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));

    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(b.prompt.shown);

    QString help;
    answerNextBox("OK", &help);
    pressKey(Qt::Key_F1);
    QVERIFY(help.startsWith("Vantor Types v.1.1"));

    // F10 and Alt with an access key open a menu of the menu bar.
    b.show();
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_F10);
    QTRY_VERIFY(b.form.N1->isVisible());
    QTest::keyClick(b.form.N1, Qt::Key_Escape);
    QTRY_VERIFY(!b.form.N1->isVisible());
    b.form.StringGrid1->setFocus();
    QTest::sendKeyEvent(QTest::Click, b.form.StringGrid1, static_cast<Qt::Key>(u'Т'),
                        QString::fromUtf8("т"), Qt::AltModifier);
    QTRY_VERIFY(b.form.N6->isVisible());
    QTest::keyClick(b.form.N6, Qt::Key_Escape);
    QTRY_VERIFY(!b.form.N6->isVisible());

    // Alt on its own puts the menu bar in keyboard mode.
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_Alt);
    QTRY_VERIFY(b.form.MainMenu1->hasFocus());
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Down);
    QTRY_VERIFY(b.form.EditMenu->isVisible());
    QTest::keyClick(b.form.EditMenu, Qt::Key_Escape);
}

QTEST_MAIN(UnsavedEditsTest)
#include "unsaved_edits_test.moc"
