#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QTreeView>

#include <set>
#include <string>
#include <vector>

#include "table/temp_dir.h"
#include "ui/common/failure.h"
#include "ui/fake_prompt.h"
#include "ui/form_bench.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/access_keys.h"
#include "ui/windows/open_dialog.h"
#include "ui/windows/status_strip.h"
#include "workspace/type_catalogue.h"

using vt::ui::TForm1;

using vt::test::FormBench;

class Unit1Test : public QObject {
    Q_OBJECT

private slots:
    void controlsMenusAndDialogCarryTheirNames();
    void startState();
    void sizingRuleFollowsTheOuterSize();
    void restoredWindowHasItsOuterSizeFrameIncluded();
    void widthBoxAppliesEveryChange();
    void rowButtonsTakeTheFocusAndChangeRowCount();
    void typedTextIsSavedWithoutLeavingTheCell();
    void editorStaysOpenThroughMenusAndOtherWindows();
    void typesItemsAreRadioItemsCheckedOnlyByLoads();
    void accessKeysAreGivenWhenAMenuOpens();
    void accessKeysUseEachCharacterOnce();
    void leftAndRightLeaveTheTypesMenuFromAnyItem();
    void openDialogLoadsBeforeItCloses();
    void openDialogCancelledChangesNothing();
};

void Unit1Test::controlsMenusAndDialogCarryTheirNames()
{
    FormBench b;
    for (const char* name : {"StringGrid1", "Edit1", "Button1", "Button2", "Label1", "MainMenu1"})
        QVERIFY2(b.form.findChild<QWidget*>(name) != nullptr, name);
    for (const char* name : {"N1", "N6", "N7"})
        QVERIFY2(b.form.findChild<QMenu*>(name) != nullptr, name);
    for (const char* name : {"N2", "N3", "N4", "N5", "N8", "N9", "N10"})
        QVERIFY2(b.form.findChild<QAction*>(name) != nullptr, name);
    QVERIFY(b.form.findChild<QAction*>("N4")->isSeparator());

    const QList<QAction*> types = b.form.N6->actions();
    QCOMPARE(types.size(), vt::kTypeCount);
    for (int i = 0; i < vt::kTypeCount; ++i) {
        QCOMPARE(types[i]->objectName(), QString::fromUtf8(vt::kTypeCatalogue[i].itemName.data()));
        QCOMPARE(types[i]->text(), QString::fromUtf8(vt::kTypeCatalogue[i].name.data()));
        QVERIFY(types[i]->shortcut().isEmpty());
    }
    QVERIFY(b.typeItem("CutDatatxt1") != nullptr);

    auto* dialog = b.form.findChild<QFileDialog*>("OpenDialog1");
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->nameFilters(), QStringList{"TShips (TShips.txt)"});
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
}

void Unit1Test::startState()
{
    FormBench b;
    QCOMPARE(b.form.windowTitle(), QString::fromUtf8("Редактор типов в Vantor"));
    QCOMPARE(b.form.font().pixelSize(), 11);
    QCOMPARE(b.form.Edit1->text(), "100");
    QCOMPARE(b.form.Edit1->geometry(), QRect(136, 8, 121, 21));
    QCOMPARE(b.form.Button1->geometry(), QRect(280, 0, 105, 17));
    QCOMPARE(b.form.Button2->geometry(), QRect(280, 16, 105, 17));
    QCOMPARE(b.form.Button1->text(), QString::fromUtf8("Добавить строку"));
    QCOMPARE(b.form.Button2->text(), QString::fromUtf8("Удалить строку"));
    QCOMPARE(b.form.Label1->text(), QString::fromUtf8("Ширина колонок"));
    QCOMPARE(b.form.table().ColCount(), 1);
    QCOMPARE(b.form.table().RowCount(), 2);
    QCOMPARE(b.form.workspace().CurrentType(), "TShips");
    QVERIFY(b.typeItem("Ships1")->isChecked());

    // The grid has the focus first; Tab goes on to the width box and the buttons.
    b.show();
    QCOMPARE(b.focus(), b.form.StringGrid1);
    for (QWidget* next : {static_cast<QWidget*>(b.form.Edit1), static_cast<QWidget*>(b.form.Button1),
                          static_cast<QWidget*>(b.form.Button2)}) {
        QTest::keyClick(b.focus(), Qt::Key_Tab);
        QCOMPARE(b.focus(), next);
    }
}

void Unit1Test::sizingRuleFollowsTheOuterSize()
{
    FormBench b;
    // Applied at creation to the restored size.
    QCOMPARE(b.form.StringGrid1->geometry(), QRect(8, 32, 792, 542));

    b.show();
    b.form.resize(1000, 700);
    QTRY_COMPARE(b.form.StringGrid1->width(), b.form.frameGeometry().width() - 20);
    QCOMPARE(b.form.StringGrid1->height(), b.form.frameGeometry().height() - 90);
    QCOMPARE(b.form.StringGrid1->pos(), QPoint(8, 32));

    // Too small a window leaves no grid rather than a negative one.
    b.form.setMinimumSize(0, 0);
    b.form.resize(10, 50);
    QTRY_COMPARE(b.form.StringGrid1->size(), QSize(0, 0));
}

void Unit1Test::restoredWindowHasItsOuterSizeFrameIncluded()
{
    // The offscreen platform puts a frame around a window, as a window
    // manager does: 812 x 632 is the size with it, not the size inside it.
    FormBench b;
    b.show();
    QTRY_COMPARE(b.form.frameGeometry().size(), QSize(812, 632));
    QVERIFY(b.form.size() != QSize(812, 632));
    QCOMPARE(b.form.StringGrid1->geometry(), QRect(8, 32, 792, 542));

    // Maximised and restored again: the rule holds in both, and the restored
    // window comes back at its size.
    b.form.showMaximized();
    QTRY_VERIFY(b.form.frameGeometry().size() != QSize(812, 632));
    QCOMPARE(b.form.StringGrid1->size(), b.form.frameGeometry().size() - QSize(20, 90));
    b.form.showNormal();
    QTRY_COMPARE(b.form.frameGeometry().size(), QSize(812, 632));
    QCOMPARE(b.form.StringGrid1->size(), QSize(792, 542));

    // A size the user gives the restored window stays through the next
    // maximising and restoring.
    b.form.resize(900, 700);
    QTRY_COMPARE(b.form.size(), QSize(900, 700));
    b.form.showMaximized();
    QTRY_VERIFY(b.form.size() != QSize(900, 700));
    b.form.showNormal();
    QTRY_COMPARE(b.form.size(), QSize(900, 700));
    QCOMPARE(b.form.StringGrid1->size(), b.form.frameGeometry().size() - QSize(20, 90));
}

void Unit1Test::widthBoxAppliesEveryChange()
{
    FormBench b;
    b.show();
    b.openTable("a;b;\r\n");
    QLineEdit* box = b.form.Edit1;
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_1);
    QCOMPARE(b.form.table().DefaultColWidth(), 1);
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(b.form.table().DefaultColWidth(), 15);
    QTest::keyClick(box, Qt::Key_0);
    QCOMPARE(b.form.table().DefaultColWidth(), 150);
    QCOMPARE(b.form.StringGrid1->horizontalHeader()->sectionSize(1), 151);
    QVERIFY(b.failures.empty());

    // An empty box fails with empty quotes and leaves width and text alone.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(b.failures, std::vector<std::string>{"'' is not a valid integer value"});
    QCOMPARE(b.form.table().DefaultColWidth(), 150);
    QCOMPARE(box->text(), "");

    QTest::keyClicks(box, " 7");
    QCOMPARE(b.form.table().DefaultColWidth(), 7);
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(b.failures.back(), "' 7 ' is not a valid integer value");
    QCOMPARE(box->text(), " 7 ");
    QCOMPARE(b.form.table().DefaultColWidth(), 7);

    box->setText("$64");
    QCOMPARE(b.form.table().DefaultColWidth(), 100);
}

void Unit1Test::rowButtonsTakeTheFocusAndChangeRowCount()
{
    FormBench b;
    b.show();
    b.openTable("r1;\r\nr2;\r\nr3;\r\nr4;\r\n");
    vt::ui::StringGrid* grid = b.form.StringGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    b.type("x");
    QVERIFY(grid->editorOpen());

    // The editor closes and stores before the button acts.
    QTest::mouseClick(b.form.Button2, Qt::LeftButton);
    QVERIFY(!grid->editorOpen());
    QCOMPARE(b.form.table().RowCount(), 4);
    QCOMPARE(b.form.table().Cells(0, 4), "x");

    QTest::mouseClick(b.form.Button1, Qt::LeftButton);
    QCOMPARE(b.form.table().RowCount(), 5);
    QCOMPARE(b.form.table().Cells(0, 4), "x");
    const QModelIndex back = grid->model()->index(3, 0);
    QCOMPARE(grid->model()->data(back).toString(), "x");

    // Down to the last data row: the header row keeps its place, however
    // often "Удалить строку" is pressed, and says so.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(b.form.Button2, Qt::LeftButton);
    QCOMPARE(b.form.table().RowCount(), 2);
    QCOMPARE(b.form.table().FixedRows(), 1);
    QVERIFY(!grid->horizontalHeader()->isHidden());
    QCOMPARE(b.form.StatusSize->text(), QStringLiteral("1 × 1 (строк × столбцов)"));
    QVERIFY(b.form.StatusBar1->currentMessage().startsWith(QStringLiteral("Последнюю строку не удалить")));
    QVERIFY(b.failures.empty());

    // Typing goes into the data row; the header's numbers stay.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Up);
    b.type("y");
    grid->closeEditorAndStore();
    QCOMPARE(b.form.table().Cells(0, 0), "0");
    QCOMPARE(b.form.table().Cells(0, 1), "y");
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), "0");

    QTest::mouseClick(b.form.Button1, Qt::LeftButton);
    QCOMPARE(b.form.table().RowCount(), 3);
    QCOMPARE(b.form.table().FixedRows(), 1);
    QCOMPARE(b.form.StatusSize->text(), QStringLiteral("2 × 1 (строк × столбцов)"));
}

void Unit1Test::typedTextIsSavedWithoutLeavingTheCell()
{
    FormBench b;
    b.show();
    b.openTable("a;b;\r\nc;d;\r\n");
    vt::ui::StringGrid* grid = b.form.StringGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    b.type(QString::fromUtf8("Щит"));
    QVERIFY(grid->editorOpen());

    b.form.N3->trigger();  // "Сохранить"
    QVERIFY(b.prompt.shown);
    b.form.workspace().OKBtnClick();  // "Да"
    QVERIFY(b.failures.empty());
    QCOMPARE(vt::test::readBytes(b.dir.file("TShips.txt")), "a;b;\r\n\xD9\xE8\xF2;d;\r\n");
}

void Unit1Test::editorStaysOpenThroughMenusAndOtherWindows()
{
    FormBench b;
    b.show();
    b.openTable("a;b;\r\n");
    vt::ui::StringGrid* grid = b.form.StringGrid1;
    grid->setFocus();
    b.type("x");
    b.form.N1->popup(b.form.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(b.form.N1->isVisible());
    QVERIFY(grid->editorOpen());
    b.form.N1->close();
    QVERIFY(grid->editorOpen());

    // Nor does another window of the program (the save prompt) close it.
    QWidget prompt;
    prompt.show();
    prompt.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    QVERIFY(grid->editorOpen());
    QCOMPARE(b.form.table().Cells(0, 1), "x");
}

void Unit1Test::typesItemsAreRadioItemsCheckedOnlyByLoads()
{
    FormBench b;
    QAction* ships = b.typeItem("Ships1");
    QAction* laser = b.typeItem("Laser1");
    QAction* gates = b.typeItem("Gates1");
    QVERIFY(ships->actionGroup()->isExclusive());

    // A pick leaves the mark on the table shown.
    laser->trigger();
    QVERIFY(b.prompt.shown);
    QCOMPARE(b.form.workspace().ChosenType(), "TLaser");
    QVERIFY(ships->isChecked());
    QVERIFY(!laser->isChecked());

    // A pick whose SelectType fails leaves the mark and the pick alone.
    b.prompt.failShow = true;
    gates->trigger();
    QCOMPARE(b.failures.size(), std::size_t{1});
    QVERIFY(ships->isChecked());
    QVERIFY(!gates->isChecked());
    QCOMPARE(b.form.workspace().ChosenType(), "TLaser");

    // Picking the checked item keeps it checked.
    b.prompt.failShow = false;
    ships->trigger();
    QVERIFY(ships->isChecked());
    QCOMPARE(b.prompt.showCount, 2);

    // The load of the picked table moves the mark.
    laser->trigger();
    b.form.workspace().CancelBtnClick();
    QVERIFY(laser->isChecked());
    QVERIFY(!ships->isChecked());
}

void Unit1Test::accessKeysAreGivenWhenAMenuOpens()
{
    FormBench b;
    QAction* cutData = b.typeItem("CutDatatxt1");
    QCOMPARE(cutData->text(), "CutData");
    emit b.form.N6->aboutToShow();
    QCOMPARE(cutData->text(), "C&utData");
    QCOMPARE(b.typeItem("Animations1")->text(), "&Animations");

    cutData->trigger();
    QCOMPARE(b.form.workspace().ChosenType(), "CutData");
    QCOMPARE(b.form.typeItemCaption(4), "C&utData");

    // Cyrillic captions get none.
    emit b.form.N1->aboutToShow();
    QCOMPARE(b.form.N2->text(), QString::fromUtf8("Открыть"));
    QCOMPARE(b.form.N5->text(), QString::fromUtf8("Выход"));
}

void Unit1Test::leftAndRightLeaveTheTypesMenuFromAnyItem()
{
    FormBench b;
    b.show();
    QMenuBar* bar = b.form.MainMenu1;
    // The Types menu, opened from the keyboard as F10 and Right do, with
    // each of its ends current in turn: the middle and the end, where a menu
    // of two columns has its second column.
    for (const char* item : {"Ships1", "WareLists1"}) {
        bar->setActiveAction(b.form.N6->menuAction());
        QTRY_VERIFY(b.form.N6->isVisible());
        b.form.N6->setActiveAction(b.typeItem(item));
        // One column, within the screen: the rest scrolls.
        QVERIFY(b.form.N6->height() <= b.form.N6->screen()->availableGeometry().height());
        QTest::keyClick(b.form.N6, Qt::Key_Right);
        QTRY_COMPARE(bar->activeAction(), b.form.CompareMenu->menuAction());
        QTRY_VERIFY(b.form.CompareMenu->isVisible());
        QTest::keyClick(b.form.CompareMenu, Qt::Key_Left);
        QTRY_COMPARE(bar->activeAction(), b.form.N6->menuAction());
        QTRY_VERIFY(b.form.N6->isVisible());
        b.form.N6->setActiveAction(b.typeItem(item));
        QTest::keyClick(b.form.N6, Qt::Key_Left);
        QTRY_COMPARE(bar->activeAction(), b.form.EditMenu->menuAction());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
    }
}

void Unit1Test::accessKeysUseEachCharacterOnce()
{
    QStringList names;
    for (const vt::TypeEntry& entry : vt::kTypeCatalogue)
        names.append(QString::fromUtf8(entry.name.data(), entry.name.size()));
    names[7] = "Glo&bals";  // an old marker is dropped, not kept
    const QStringList keyed = vt::ui::withAccessKeys(names);
    std::set<QChar> used;
    int withKey = 0;
    for (qsizetype i = 0; i < keyed.size(); ++i) {
        QCOMPARE(vt::ui::withoutAccessKey(keyed[i]), vt::ui::withoutAccessKey(names[i]));
        QVERIFY(keyed[i].count(u'&') <= 1);
        const qsizetype at = keyed[i].indexOf(u'&');
        if (at < 0)
            continue;
        ++withKey;
        const QChar key = keyed[i].at(at + 1).toUpper();
        QVERIFY2(used.insert(key).second, qPrintable(keyed[i]));
    }
    QVERIFY(withKey <= 36);
    QVERIFY(withKey < names.size());  // most of the 47 find no free character
    QCOMPARE(keyed[4], "C&utData");
    QCOMPARE(vt::ui::withAccessKeys({QString::fromUtf8("Выход"), "", "1st"}),
             (QStringList{QString::fromUtf8("Выход"), "", "&1st"}));
}

void Unit1Test::openDialogLoadsBeforeItCloses()
{
    FormBench b;
    b.show();
    const std::string path = b.dir.file("TShips.txt");
    vt::test::writeBytes(path, "a;b;c;\r\n");
    b.typeItem("Laser1")->trigger();
    b.form.StringGrid1->setFocus();
    QTest::keyClick(b.form.StringGrid1, Qt::Key_F2);  // an editor open when the dialog comes up

    bool loadedWhileOpen = false;
    bool secondRunReturned = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = b.form.findChild<QFileDialog*>("OpenDialog1");
        QVERIFY(dialog->isVisible());
        QVERIFY(b.form.fileDialogOpen());
        b.form.runOpenDialog();  // only one file dialog at a time
        secondRunReturned = true;
        connect(dialog, &QFileDialog::fileSelected, dialog, [&] {
            loadedWhileOpen = dialog->isVisible() && b.form.table().ColCount() == 3;
        });
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    b.form.N2->trigger();

    QVERIFY(secondRunReturned);
    QVERIFY(!b.form.fileDialogOpen());
    QVERIFY(loadedWhileOpen);
    QCOMPARE(b.form.table().ColCount(), 3);
    QCOMPARE(b.form.table().Cells(2, 1), "c");
    QCOMPARE(b.form.workspace().TypesDir(), b.dir.path());
    QCOMPARE(b.form.workspace().ChosenType(), "TShips");
    QVERIFY(b.typeItem("Ships1")->isChecked());
    QVERIFY(b.prompt.shown);  // an open leaves the prompt as it was
    // The load closed the editor; back in the window, the grid has the focus.
    QVERIFY(!b.form.StringGrid1->editorOpen());
    b.show();
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);
}

void Unit1Test::openDialogCancelledChangesNothing()
{
    FormBench b;
    b.show();
    b.openTable("a;b;\r\n");
    b.form.table().SetCells(0, 1, "edited");
    auto* dialog = b.form.findChild<QFileDialog*>("OpenDialog1");
    dialog->setDirectory(QString::fromStdString(b.dir.path()));
    // Once the folder is read, a file's size, type and date show whole.
    bool detailsWhole = false;
    bool placesWhole = false;
    QTimer::singleShot(0, [&] {
        auto* list = dialog->findChild<QTreeView*>();
        detailsWhole = QTest::qWaitFor([list] {
            for (int column = 1; column <= 3; ++column) {
                const QModelIndex detail = list->model()->index(0, column, list->rootIndex());
                if (!detail.isValid()
                    || list->columnWidth(column) < list->fontMetrics().horizontalAdvance(detail.data().toString()))
                    return false;
            }
            return true;
        });
        // So do the names of the places at the left.
        auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        placesWhole = places != nullptr && places->viewport()->width() >= places->sizeHintForColumn(0);
        dialog->reject();
    });
    b.form.runOpenDialog();
    QVERIFY(detailsWhole);
    QVERIFY(placesWhole);
    QCOMPARE(b.form.table().Cells(0, 1), "edited");
    QCOMPARE(b.form.workspace().TypesDir(), b.dir.path());
    QVERIFY(!b.form.fileDialogOpen());
}

QTEST_MAIN(Unit1Test)
#include "unit1_test.moc"
