// «Найти во всех таблицах»: the window searches the files of the types folder
// on a worker thread and the shown table from memory, lists every match,
// says how many and where, names the tables it could not read, stops when
// asked, and takes the main window to a chosen match.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeView>
#include <QTest>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "table/errors.h"
#include "table/temp_dir.h"
#include "ui/find/find_all_results_model.h"
#include "ui/find/find_all_summary.h"
#include "ui/find/find_all_window.h"
#include "ui/find/folder_search_job.h"
#include "ui/form_bench.h"
#include "ui/keyboard.h"
#include "ui/grid/string_grid.h"
#include "workspace/type_catalogue.h"

using vt::test::FormBench;
using vt::test::pressKey;
using vt::test::writeBytes;
using vt::ui::FindAllResultsModel;
using vt::ui::FindAllWindow;

namespace {

int indexOf(std::string_view name)
{
    return *vt::findType(name);
}

void put(FormBench& b, const char* fileName, std::string_view bytes)
{
    writeBytes(b.dir.file(fileName), bytes);
}

// The main window over a folder where TShips (shown) and a few other tables
// mention "id7".
void openFolder(FormBench& b)
{
    put(b, "Animations.txt", "anim;x\x01id7;\r\n");
    put(b, "TLaser.txt", "l1;l2;\r\nl3;ID7;\r\n\xea\xee\xf0\xe0\xe1\xeb\xfc id7;\r\n");
    put(b, "WareLists.txt", "nothing;here;\r\n");
    b.show();
    b.openTable("s1;id7;\r\ns2;s3;\r\ns4;s5;s6;\r\n");
}

QList<FindAllWindow*> findAllWindows()
{
    QList<FindAllWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<FindAllWindow*>(widget))
            windows << window;
    }
    return windows;
}

// The window as «Правка» → «Найти во всех таблицах…» opens it.
FindAllWindow* openWindow(FormBench& b)
{
    b.form.FindAllAction->trigger();
    return findAllWindows().value(0);
}

bool search(FindAllWindow* window, const QString& query)
{
    window->queryEdit->setText(query);
    window->findButton->click();
    return QTest::qWaitFor([window] { return !window->searching(); }, 10000);
}

// Types `text` into a cell of the shown table, as the grid's editor does.
void editCell(FormBench& b, int col, int row, const char* text)
{
    b.form.edits().type(col, row, text);
    b.form.edits().finishTyping();
}

// Opens the window and searches for "id7"; null when the search never ended.
FindAllWindow* searchId7(FormBench& b)
{
    FindAllWindow* window = openWindow(b);
    return window != nullptr && search(window, QStringLiteral("id7")) ? window : nullptr;
}

// The list as lines of "table row col text".
QStringList listed(const FindAllWindow* window)
{
    const FindAllResultsModel* model = window->results();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList fields;
        for (int col = 0; col < model->columnCount(); ++col)
            fields << model->data(model->index(row, col)).toString();
        lines << fields.join(QLatin1Char(' '));
    }
    return lines;
}

// The held searches that have not returned yet.
std::atomic<int> heldSearches{0};

// searchFolder held after the first table that had bytes, until it is
// stopped: a search that is certainly still running when the test acts.
vt::FolderSearchResult heldSearch(const vt::FolderSearchRequest& request, const vt::FolderSearchProgress& progress,
                                  const std::atomic<bool>& stop)
{
    ++heldSearches;
    struct Leaving {
        ~Leaving() { --heldSearches; }
    } leaving;
    return vt::searchFolder(
        request,
        [&](std::uint64_t done, std::uint64_t total) {
            progress(done, total);
            while (done > 0 && !stop.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        stop);
}

// Waits until the held search has reported its first table.
bool heldAfterFirstTable(FindAllWindow& window)
{
    return QTest::qWaitFor([&] { return window.progressBar->value() > 0; }, 10000);
}

QPoint currentCell(FormBench& b)
{
    return b.form.StringGrid1->currentCell();
}

}  // namespace

class FindAllTest : public QObject {
    Q_OBJECT

private slots:
    void findsInTheFilesAndInTheShownTablesUnsavedEdits();
    void optionsNarrowTheSearch();
    void saysWhyThereIsNoSearch_data();
    void saysWhyThereIsNoSearch();
    void tablesThatCannotBeReadAreListedAndTheRestSearched_data();
    void tablesThatCannotBeReadAreListedAndTheRestSearched();
    void countLineSaysWhenTheListWasCut();
    void countsTakeTheirRussianForm_data();
    void countsTakeTheirRussianForm();
    void longCellsShowTheTextAroundTheMatch();
    void stopListsWhatWasFoundSoFar();
    void aSearchThatBreaksOffSaysWhy();
    void closingOrANewSearchEndsARunningOneAndDestroyingWaitsForIt();
    void opensFromTheKeyboardAndComesBackWithTheQuerySelected();
    void choosingAMatchInTheShownTableMovesTheCurrentCell();
    void choosingAMatchInAnotherTableWithoutEditsSwitchesAtOnce();
    void choosingAMatchInAnotherTableWithEditsAsksFirst();
    void anotherLoadForgetsTheChosenMatch();
};

void FindAllTest::findsInTheFilesAndInTheShownTablesUnsavedEdits()
{
    FormBench b;
    openFolder(b);
    // The shown table's file still says id7 at row 1; in memory it is gone
    // from there and typed into row 3.
    editCell(b, 1, 1, "gone");
    editCell(b, 2, 3, "new ID7 cell");

    FindAllWindow* window = openWindow(b);
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QAbstractItemModelTester tester(window->results(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(search(window, QStringLiteral("id7")));

    // Catalogue order; control bytes drawn as the grid draws them, cells
    // decoded from Windows-1251.
    const QStringList expected{
        QString::fromUtf8("Animations 1 1 x\u2401id7"),
        QString::fromUtf8("TLaser 2 1 ID7"),
        QString::fromUtf8("TLaser 3 0 корабль id7"),
        QString::fromUtf8("TShips 3 2 new ID7 cell"),
    };
    QCOMPARE(listed(window), expected);
    QCOMPARE(window->summaryLabel->text(), QString::fromUtf8("Найдено 4 совпадения в 3 таблицах."));
    QVERIFY(window->summaryLabel->isVisible());
    QVERIFY(!window->failuresText->isVisible());
    QCOMPARE(window->resultsView->currentIndex().row(), 0);
    // The files were only read.
    QCOMPARE(vt::test::readBytes(b.dir.file("TShips.txt")), std::string("s1;id7;\r\ns2;s3;\r\ns4;s5;s6;\r\n"));
    QVERIFY(b.failures.empty());
}

void FindAllTest::optionsNarrowTheSearch()
{
    FormBench b;
    openFolder(b);
    FindAllWindow* window = openWindow(b);

    window->matchCaseBox->setChecked(true);
    QVERIFY(search(window, QStringLiteral("ID7")));
    QCOMPARE(listed(window), QStringList{QStringLiteral("TLaser 2 1 ID7")});
    QCOMPARE(window->summaryLabel->text(), QString::fromUtf8("Найдено 1 совпадение в 1 таблице."));

    window->matchCaseBox->setChecked(false);
    window->wholeCellBox->setChecked(true);
    QVERIFY(search(window, QStringLiteral("id7")));
    QCOMPARE(listed(window), (QStringList{QStringLiteral("TLaser 2 1 ID7"), QStringLiteral("TShips 1 1 id7")}));

    // A Cyrillic query is matched in Windows-1251 and in either case.
    window->wholeCellBox->setChecked(false);
    QVERIFY(search(window, QString::fromUtf8("КОРАБЛЬ")));
    QCOMPARE(listed(window), QStringList{QString::fromUtf8("TLaser 3 0 корабль id7")});
}

void FindAllTest::saysWhyThereIsNoSearch_data()
{
    QTest::addColumn<bool>("folderOpen");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder yet") << false << QStringLiteral("id7")
                                   << QString::fromUtf8("Папка таблиц ещё не открыта, поэтому искать негде. "
                                                        "Откройте TShips.txt командой «Файл» → «Открыть».");
    QTest::newRow("empty query") << true << QString()
                                 << QString::fromUtf8("Введите текст, который нужно найти.");
    QTest::newRow("character outside Windows-1251")
        << true << QString::fromUtf8("id7 中") << QString::fromUtf8("Символа «中» нет в кодировке Windows-1251, "
                                                                   "поэтому в таблицах его быть не может.");
    QTest::newRow("nothing found") << true << QStringLiteral("no such text") << QString::fromUtf8("Совпадений нет.");
}

void FindAllTest::saysWhyThereIsNoSearch()
{
    QFETCH(bool, folderOpen);
    QFETCH(QString, query);
    QFETCH(QString, message);
    FormBench b;
    if (folderOpen)
        openFolder(b);
    else
        put(b, "TLaser.txt", "id7;\r\n");
    FindAllWindow* window = openWindow(b);
    QVERIFY(search(window, QStringLiteral("id7")));  // a former list is emptied
    QVERIFY(search(window, query));
    QCOMPARE(window->summaryLabel->text(), message);
    QCOMPARE(window->results()->rowCount(), 0);
}

void FindAllTest::tablesThatCannotBeReadAreListedAndTheRestSearched_data()
{
    QTest::addColumn<bool>("caseTwins");
    QTest::addColumn<QString>("summary");
    // A folder in place of a table's file; then also a table in two files
    // whose names differ only in letter case.
    QTest::newRow("a folder in place of a file")
        << false << QString::fromUtf8("Найдено 4 совпадения в 3 таблицах. Не удалось прочитать 1 таблицу.");
    QTest::newRow("and a table in two files")
        << true << QString::fromUtf8("Найдено 4 совпадения в 3 таблицах. Не удалось прочитать 2 таблицы.");
}

void FindAllTest::tablesThatCannotBeReadAreListedAndTheRestSearched()
{
    QFETCH(bool, caseTwins);
    QFETCH(QString, summary);
    FormBench b;
    if (caseTwins && !vt::test::caseSensitiveFolder(b.dir.path()))
        QSKIP("the file system ignores letter case: the two names are one file");
    openFolder(b);
    std::filesystem::create_directory(b.dir.file("Bodies.txt"));
    if (caseTwins) {
        put(b, "tgates.txt", "id7;\r\n");
        put(b, "TGATES.TXT", "id7;\r\n");
    }

    FindAllWindow* window = openWindow(b);
    QVERIFY(search(window, QStringLiteral("id7")));
    QCOMPARE(window->results()->rowCount(), 4);
    QCOMPARE(window->summaryLabel->text(), summary);
    QVERIFY(window->failuresText->isVisible());
    const QStringList lines = window->failuresText->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), caseTwins ? 2 : 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Bodies: ")) && lines[0].contains(QStringLiteral("Bodies.txt")),
             qPrintable(lines[0]));
    if (caseTwins) {
        QVERIFY2(lines[1].startsWith(QStringLiteral("TGates: ")) && lines[1].contains(QStringLiteral("tgates.txt")) &&
                     lines[1].contains(QStringLiteral("TGATES.TXT")),
                 qPrintable(lines[1]));
    }

    // A search that reads everything hides the box again.
    std::filesystem::remove(b.dir.file("Bodies.txt"));
    if (caseTwins)
        std::filesystem::remove(b.dir.file("TGATES.TXT"));
    QVERIFY(search(window, QStringLiteral("id7")));
    QVERIFY(!window->failuresText->isVisible());
    QCOMPARE(window->results()->rowCount(), caseTwins ? 5 : 4);
}

void FindAllTest::countLineSaysWhenTheListWasCut()
{
    FormBench b;
    std::string many;
    for (int row = 0; row < 12'000; ++row)
        many += "id7;\r\n";
    put(b, "Animations.txt", "id7;\r\n");
    put(b, "TLaser.txt", many);
    put(b, "WareLists.txt", "x;id7;\r\n");
    b.openTable("id7;\r\n");

    FindAllWindow* window = openWindow(b);
    QVERIFY(search(window, QStringLiteral("id7")));
    QCOMPARE(window->results()->rowCount(), 10'000);
    // All 12,003 were counted; the 10,000 listed lie in Animations and TLaser.
    QCOMPARE(window->summaryLabel->text(), QString::fromUtf8("Найдено 12\u00A0003 совпадения — в списке только "
                                                             "первые 10\u00A0000 (из 2 таблиц)."));
    QCOMPARE(listed(window).last(), QStringLiteral("TLaser 9999 0 id7"));
}

void FindAllTest::countsTakeTheirRussianForm_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    const std::pair<int, const char*> cases[] = {
        {0, "0 таблиц"},    {1, "1 таблица"},     {2, "2 таблицы"},     {4, "4 таблицы"},
        {5, "5 таблиц"},    {11, "11 таблиц"},    {14, "14 таблиц"},    {21, "21 таблица"},
        {22, "22 таблицы"}, {111, "111 таблиц"},  {101, "101 таблица"}, {1000, "1\u00A0000 таблиц"},
    };
    for (const auto& [n, text] : cases)
        QTest::newRow(text) << n << QString::fromUtf8(text);
}

void FindAllTest::countsTakeTheirRussianForm()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(vt::ui::countWith(static_cast<std::size_t>(n), "таблица", "таблицы", "таблиц"), text);
}

void FindAllTest::longCellsShowTheTextAroundTheMatch()
{
    const vt::CellMatcher matcher("id7", vt::SearchOptions{});
    const std::string near = "ab id7" + std::string(300, 'x');
    const std::string middle = std::string(500, 'a').append("ID7").append(500, 'b');
    const std::string end = std::string(500, 'a').append("id7");

    vt::ui::CellExcerpt excerpt = vt::ui::cellExcerpt("short id7", matcher, 200);
    QCOMPARE(excerpt.text, std::string_view("short id7"));
    QVERIFY(!excerpt.cutBefore && !excerpt.cutAfter);

    excerpt = vt::ui::cellExcerpt(near, matcher, 200);
    QCOMPARE(excerpt.text, std::string_view(near).substr(0, 200));
    QVERIFY(!excerpt.cutBefore && excerpt.cutAfter);

    excerpt = vt::ui::cellExcerpt(middle, matcher, 200);
    QCOMPARE(excerpt.text.size(), std::size_t(200));
    QVERIFY(excerpt.text.find("ID7") == 40);
    QVERIFY(excerpt.cutBefore && excerpt.cutAfter);

    excerpt = vt::ui::cellExcerpt(end, matcher, 200);
    QVERIFY(excerpt.text.ends_with("id7"));
    QVERIFY(excerpt.cutBefore && !excerpt.cutAfter);

    // In the list, with an ellipsis where text was left out.
    FormBench b;
    put(b, "TLaser.txt", middle + ";\r\n");
    b.openTable("");
    FindAllWindow* window = openWindow(b);
    QVERIFY(search(window, QStringLiteral("id7")));
    const QString shown = window->results()->data(window->results()->index(0, FindAllResultsModel::TextColumn))
                              .toString();
    QCOMPARE(shown, QChar(0x2026) + QString(40, QLatin1Char('a')) + QStringLiteral("ID7") +
                        QString(157, QLatin1Char('b')) + QChar(0x2026));
}

void FindAllTest::stopListsWhatWasFoundSoFar()
{
    FormBench b;
    openFolder(b);
    FindAllWindow window(b.form.workspace(), b.form.table(), heldSearch);
    window.show();
    window.queryEdit->setText(QStringLiteral("id7"));
    window.findButton->click();

    // While it runs: the progress bar and «Остановить» in place of the line.
    QVERIFY(window.searching());
    QCOMPARE(window.statusArea->currentWidget(), window.progressBar->parentWidget());
    QVERIFY(window.stopButton->isVisible());
    QVERIFY(heldAfterFirstTable(window));

    window.stopButton->click();
    QTRY_VERIFY(!window.searching());
    QCOMPARE(listed(&window), QStringList{QString::fromUtf8("Animations 1 1 x\u2401id7")});
    QCOMPARE(window.summaryLabel->text(), QString::fromUtf8("Поиск остановлен. Найдено 1 совпадение в 1 таблице."));
    QCOMPARE(window.statusArea->currentWidget(), window.summaryLabel);
    QVERIFY(!window.stopButton->isVisible());
}

void FindAllTest::aSearchThatBreaksOffSaysWhy()
{
    FormBench b;
    openFolder(b);
    FindAllWindow window(b.form.workspace(), b.form.table(),
                         [](const vt::FolderSearchRequest&, const vt::FolderSearchProgress&,
                            const std::atomic<bool>&) -> vt::FolderSearchResult {
                             throw vt::Error("нет доступа к папке");
                         });
    window.show();
    QVERIFY(search(&window, QStringLiteral("id7")));
    QCOMPARE(window.summaryLabel->text(), QString::fromUtf8("Поиск прерван: нет доступа к папке"));
    QCOMPARE(window.results()->rowCount(), 0);
    QVERIFY(b.failures.empty());
}

void FindAllTest::closingOrANewSearchEndsARunningOneAndDestroyingWaitsForIt()
{
    FormBench b;
    openFolder(b);
    auto* window = new FindAllWindow(b.form.workspace(), b.form.table(), heldSearch);
    auto jobs = [window] { return window->findChildren<vt::ui::FolderSearchJob*>().size(); };
    window->show();
    window->queryEdit->setText(QStringLiteral("id7"));
    window->findButton->click();
    QVERIFY(heldAfterFirstTable(*window));

    // A new search: the held one is stopped, and its job goes once its
    // thread has ended; only the new one reports.
    window->findButton->click();
    QVERIFY(window->searching());
    QCOMPARE(window->progressBar->value(), 0);
    QVERIFY(heldAfterFirstTable(*window));
    QTRY_COMPARE(jobs(), qsizetype(1));
    QCOMPARE(heldSearches.load(), 1);

    // Escape closes the window and ends the search.
    QTest::keyClick(window->queryEdit, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->searching());
    QTRY_COMPARE(jobs(), qsizetype(0));
    QCOMPARE(heldSearches.load(), 0);
    QCOMPARE(window->summaryLabel->text(), QString::fromUtf8("Поиск прерван: окно было закрыто."));

    // Destroyed while a search is held: the search is stopped and its thread
    // joined before the window is gone.
    window->show();
    window->findButton->click();
    QVERIFY(heldAfterFirstTable(*window));
    QCOMPARE(heldSearches.load(), 1);
    delete window;
    QCOMPARE(heldSearches.load(), 0);
}

void FindAllTest::opensFromTheKeyboardAndComesBackWithTheQuerySelected()
{
    FormBench b;
    openFolder(b);
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    FindAllWindow* window = findAllWindows().value(0);
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), window->queryEdit);

    // Enter in the field searches.
    vt::test::typeText(QStringLiteral("id7"));
    pressKey(Qt::Key_Return);
    QTRY_VERIFY(!window->searching());
    QCOMPARE(window->results()->rowCount(), 4);
    QVERIFY(window->isVisible());

    // Escape closes; opening again shows the same query, selected, and the
    // list it had.
    pressKey(Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    b.show();
    pressKey(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(findAllWindows().size(), qsizetype(1));
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), window->queryEdit);
    QCOMPARE(window->queryEdit->selectedText(), QStringLiteral("id7"));
    QCOMPARE(window->results()->rowCount(), 4);

    // Down goes on to the list.
    pressKey(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), window->resultsView);
}

void FindAllTest::choosingAMatchInTheShownTableMovesTheCurrentCell()
{
    FormBench b;
    openFolder(b);
    editCell(b, 2, 3, "id7");
    FindAllWindow* window = searchId7(b);
    QVERIFY(window != nullptr);
    QSignalSpy chosen(window, &FindAllWindow::matchChosen);

    // Enter on the last match, the shown table's edited cell.
    const int last = window->results()->rowCount() - 1;
    window->resultsView->setFocus();
    window->resultsView->setCurrentIndex(window->results()->index(last, 0));
    pressKey(Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first(), (QVariantList{indexOf("TShips"), 3, 2}));
    QCOMPARE(currentCell(b), QPoint(2, 3));
    QVERIFY(!b.prompt.shown);
    QTRY_VERIFY(b.form.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), b.form.StringGrid1);
    QVERIFY(window->isVisible());
    // Enter in the list did not search again.
    QVERIFY(!window->searching());

    // A double-click on the match before it.
    const QRect cell = window->resultsView->visualRect(window->results()->index(last - 1, 0));
    QTest::mouseClick(window->resultsView->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(window->resultsView->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(currentCell(b), QPoint(1, 1));
    QVERIFY(b.failures.empty());
}

void FindAllTest::choosingAMatchInAnotherTableWithoutEditsSwitchesAtOnce()
{
    FormBench b;
    openFolder(b);
    FindAllWindow* window = searchId7(b);
    QVERIFY(window != nullptr);

    emit window->matchChosen(indexOf("TLaser"), 3, 0);
    QCOMPARE(b.form.workspace().CurrentType(), std::string("TLaser"));
    QVERIFY(!b.prompt.shown);
    QCOMPARE(b.form.table().Cells(0, 3), std::string_view("\xea\xee\xf0\xe0\xe1\xeb\xfc id7"));
    QCOMPARE(currentCell(b), QPoint(0, 3));
    QVERIFY(b.typeItem("Laser1")->isChecked());
    QVERIFY(b.failures.empty());
}

void FindAllTest::choosingAMatchInAnotherTableWithEditsAsksFirst()
{
    FormBench b;
    openFolder(b);
    editCell(b, 0, 2, "edited");
    FindAllWindow* window = searchId7(b);
    QVERIFY(window != nullptr);

    emit window->matchChosen(indexOf("TLaser"), 2, 1);
    QVERIFY(b.prompt.shown);
    QCOMPARE(b.form.workspace().CurrentType(), std::string("TShips"));
    QCOMPARE(b.form.workspace().ChosenType(), std::string("TLaser"));
    QCOMPARE(b.form.table().Cells(0, 2), std::string_view("edited"));

    // «Нет»: the edits are given up and the match's cell is current.
    b.form.workspace().CancelBtnClick();
    QCOMPARE(b.form.workspace().CurrentType(), std::string("TLaser"));
    QCOMPARE(currentCell(b), QPoint(1, 2));
    QCOMPARE(vt::test::readBytes(b.dir.file("TShips.txt")), std::string("s1;id7;\r\ns2;s3;\r\ns4;s5;s6;\r\n"));
    QVERIFY(b.failures.empty());
}

void FindAllTest::anotherLoadForgetsTheChosenMatch()
{
    FormBench b;
    openFolder(b);
    put(b, "TGates.txt", "g1;g2;g3;\r\ng4;g5;g6;\r\n");
    editCell(b, 0, 2, "edited");
    FindAllWindow* window = searchId7(b);
    QVERIFY(window != nullptr);

    // The match's table is picked, then another one before the answer.
    emit window->matchChosen(indexOf("TLaser"), 2, 1);
    b.form.TypeItemClick(indexOf("TGates"));
    b.form.workspace().CancelBtnClick();
    QCOMPARE(b.form.workspace().CurrentType(), std::string("TGates"));
    QCOMPARE(currentCell(b), QPoint(0, 1));

    // TLaser loaded later is not taken to the forgotten cell.
    b.form.TypeItemClick(indexOf("TLaser"));
    b.form.workspace().CancelBtnClick();
    QCOMPARE(b.form.workspace().CurrentType(), std::string("TLaser"));
    QCOMPARE(currentCell(b), QPoint(0, 1));
}

QTEST_MAIN(FindAllTest)
#include "find_all_test.moc"
