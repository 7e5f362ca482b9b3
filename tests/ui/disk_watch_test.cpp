// Another program may change the shown table's file at any time. The status
// bar says so at once, with no box in the way, and offers the comparison
// with the file and a load from disk, which asks first about unsaved edits.
// The editor's own saves never raise it.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "table/temp_dir.h"
#include "ui/answer_box.h"
#include "ui/compare/compare_commands.h"
#include "ui/form_bench.h"
#include "ui/keyboard.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/disk_watch.h"
#include "ui/windows/status_strip.h"

using vt::test::FormBench;
using vt::test::answerNextBox;
using vt::test::pressKey;

namespace fs = std::filesystem;

namespace {

const std::string kLoaded = "a;b;\r\nc;d;\r\n";
const std::string kTheirs = "their;text;\r\n";

// Writes a temporary file and renames it over the table, as careful editors
// and tools save: another file under the same name.
void replaceByRename(const std::string& path, const std::string& bytes)
{
    vt::test::writeBytes(path + ".tmp", bytes);
    fs::rename(vt::test::fsPath(path + ".tmp"), vt::test::fsPath(path));
}

QLabel* notice(FormBench& b)
{
    return b.form.StatusBar1->notice();
}

bool noticeShown(FormBench& b)
{
    return notice(b)->isVisible();
}

QString shownText(FormBench& b)
{
    return QString::fromStdString(std::string(b.form.table().Cells(0, 1)));
}

void followLink(FormBench& b, const char* target)
{
    emit notice(b)->linkActivated(QString::fromLatin1(target));
}

// Long enough for the watch to have seen a change, had there been one.
void waitForTheWatch()
{
    QTest::qWait(5 * vt::ui::DiskWatch::kSettleMs);
}

using Change = std::function<void(const std::string& path)>;

}  // namespace

Q_DECLARE_METATYPE(Change)

class DiskWatchTest : public QObject {
    Q_OBJECT

private slots:
    void aChangeByAnotherProgramIsToldAtOnce_data();
    void aChangeByAnotherProgramIsToldAtOnce();
    void theWatchFollowsTheFileAcrossReplacesAndLoads();
    void ownSavesNeverRaiseIt();
    void loadingFromDiskAsksAboutUnsavedEdits_data();
    void loadingFromDiskAsksAboutUnsavedEdits();
    void theComparisonWithTheFileOnDisk();
};

void DiskWatchTest::aChangeByAnotherProgramIsToldAtOnce_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("offersReload");
    const QString changed = QString::fromUtf8("Файл «TShips.txt» изменён другой программой.");
    const QString gone = QString::fromUtf8("Файл «TShips.txt» удалён или переименован другой программой.");
    QTest::newRow("rewritten in place")
        << Change([](const std::string& p) { vt::test::writeBytes(p, kTheirs); }) << changed << true;
    QTest::newRow("replaced by a rename")
        << Change([](const std::string& p) { replaceByRename(p, kTheirs); }) << changed << true;
    QTest::newRow("removed") << Change([](const std::string& p) { fs::remove(vt::test::fsPath(p)); }) << gone
                             << false;
    QTest::newRow("renamed away")
        << Change([](const std::string& p) { fs::rename(vt::test::fsPath(p), vt::test::fsPath(p + ".bak")); })
        << gone << false;
}

void DiskWatchTest::aChangeByAnotherProgramIsToldAtOnce()
{
    QFETCH(Change, change);
    QFETCH(QString, told);
    QFETCH(bool, offersReload);

    FormBench b;
    b.show();
    b.openTable(kLoaded);
    QVERIFY(!noticeShown(b));
    QVERIFY(b.form.StatusFile->isVisible());

    QElapsedTimer elapsed;
    elapsed.start();
    change(b.dir.file("TShips.txt"));
    QTRY_VERIFY(noticeShown(b));
    qInfo("told after %lld ms", static_cast<long long>(elapsed.elapsed()));

    QVERIFY2(notice(b)->text().startsWith(told), qPrintable(notice(b)->text()));
    QCOMPARE(notice(b)->text().contains(QString::fromUtf8(">Загрузить с диска</a>")), offersReload);
    QCOMPARE(notice(b)->text().contains(QString::fromUtf8(">Сравнить с файлом на диске</a>")), offersReload);
    // Said in the status bar, with no box in the way; the notice takes the
    // room of the folder and file it names.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!b.form.StatusFile->isVisible());
    QCOMPARE(shownText(b), QString("a"));

    if (!offersReload) {
        // No file to load: refused before any question, the table kept.
        b.form.table().SetCells(0, 1, "edited");
        b.form.diskWatch->ReloadAction->trigger();
        QCOMPARE(b.failures.size(), std::size_t(1));
        QVERIFY2(b.failures[0].find("«TShips.txt»") != std::string::npos, b.failures[0].c_str());
        QCOMPARE(shownText(b), QString("edited"));
        QVERIFY(noticeShown(b));
        return;
    }
    QVERIFY(b.failures.empty());
}

// A file replaced by a rename is another file: the watch goes on with the
// new one, through a load from disk, another change and a switch of tables.
void DiskWatchTest::theWatchFollowsTheFileAcrossReplacesAndLoads()
{
    FormBench b;
    b.show();
    b.openTable(kLoaded);
    const std::string ships = b.dir.file("TShips.txt");

    replaceByRename(ships, kTheirs);
    QTRY_VERIFY(noticeShown(b));
    followLink(b, "reload");
    QVERIFY(!noticeShown(b));
    QCOMPARE(shownText(b), QString("their"));

    replaceByRename(ships, "third;\r\n");
    QTRY_VERIFY(noticeShown(b));
    followLink(b, "reload");
    QCOMPARE(shownText(b), QString("third"));

    // Put back as it was loaded: nothing to tell any more.
    vt::test::writeBytes(ships, "fourth;\r\n");
    QTRY_VERIFY(noticeShown(b));
    vt::test::writeBytes(ships, "third;\r\n");
    QTRY_VERIFY(!noticeShown(b));

    // Another table shown: the one left behind is no longer watched.
    vt::test::writeBytes(b.dir.file("TLaser.txt"), "laser;\r\n");
    b.form.workspace().switchTo(*vt::findType("TLaser"));
    vt::test::writeBytes(ships, "fifth;\r\n");
    waitForTheWatch();
    QVERIFY(!noticeShown(b));
    vt::test::writeBytes(b.dir.file("TLaser.txt"), "other laser;\r\n");
    QTRY_VERIFY(noticeShown(b));
    QVERIFY(notice(b)->text().contains(QString::fromUtf8("«TLaser.txt»")));
    QVERIFY(b.failures.empty());
}

// Saves through «Да», the save question and a file with a second name
// (written in place) change the file, and the watch sees it, but they are
// the editor's own.
void DiskWatchTest::ownSavesNeverRaiseIt()
{
    FormBench b;
    b.show();
    b.openTable(kLoaded);
    const std::string ships = b.dir.file("TShips.txt");

    for (int save = 0; save < 3; ++save) {
        if (save == 2)
            fs::create_hard_link(vt::test::fsPath(ships), vt::test::fsPath(b.dir.file("second-name.txt")));
        b.form.table().SetCells(0, 1, "edit " + std::to_string(save));
        if (save == 0) {
            b.form.workspace().N3Click();
            b.form.workspace().OKBtnClick();
        } else {
            QVERIFY(b.form.workspace().saveShown());
        }
        QCOMPARE(vt::test::readBytes(ships).substr(0, 7), "edit " + std::to_string(save) + ";");
        waitForTheWatch();
        QVERIFY2(!noticeShown(b), qPrintable(notice(b)->text()));
    }
    // And the watch still works after them.
    vt::test::writeBytes(ships, kTheirs);
    QTRY_VERIFY(noticeShown(b));
    QVERIFY(b.failures.empty());
}

void DiskWatchTest::loadingFromDiskAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no edits: loaded with no question") << false << QString() << QString("their");
    QTest::newRow("Нет: the edits are given up") << true << QString::fromUtf8("Нет") << QString("their");
    QTest::newRow("Отмена: nothing changes") << true << QString::fromUtf8("Отмена") << QString("x");
}

void DiskWatchTest::loadingFromDiskAsksAboutUnsavedEdits()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(QString, shown);

    FormBench b;
    b.show();
    b.openTable(kLoaded);
    const std::string ships = b.dir.file("TShips.txt");
    if (edited) {
        b.form.StringGrid1->setFocus();
        b.type("x");
        // Left open in the cell editor: it counts as an edit all the same.
        QVERIFY(b.form.StringGrid1->editorOpen());
    }
    replaceByRename(ships, kTheirs);
    QTRY_VERIFY(noticeShown(b));

    QString asked;
    if (!answer.isEmpty())
        answerNextBox(answer, &asked);
    // The File menu's command, from the keyboard.
    QVERIFY(b.form.N1->actions().contains(b.form.diskWatch->ReloadAction));
    b.form.StringGrid1->setFocus();
    pressKey(Qt::Key_F5);

    QCOMPARE(asked, answer.isEmpty() ? QString() : QString::fromUtf8("Сохранить изменения в «TShips.txt»?"));
    QCOMPARE(shownText(b), shown);
    QCOMPARE(noticeShown(b), shown == "x");
    QCOMPARE(b.form.windowTitle().endsWith('*'), shown == "x");
    QCOMPARE(vt::test::readBytes(ships), kTheirs);
    QVERIFY(b.failures.empty());
}

// The notice's comparison is the one of the «Сравнение» menu; followed again
// after a further change, it reads the file again.
void DiskWatchTest::theComparisonWithTheFileOnDisk()
{
    FormBench b;
    b.show();
    b.openTable(kLoaded);
    const std::string ships = b.dir.file("TShips.txt");
    vt::ui::CompareSession& session = b.form.compareCommands->session();

    vt::test::writeBytes(ships, "a;B;\r\nc;d;\r\n");
    QTRY_VERIFY(noticeShown(b));
    followLink(b, "compare");
    QVERIFY(session.active());
    QVERIFY(session.against() == vt::ui::CompareSession::Against::FileOnDisk);
    QVERIFY(b.form.compareCommands->CompareDiskAction->isChecked());
    QCOMPARE(session.comparison().differences().size(), std::size_t(1));

    vt::test::writeBytes(ships, "A;B;\r\nc;d;\r\n");
    waitForTheWatch();
    followLink(b, "compare");
    QVERIFY(session.active());
    QCOMPARE(session.comparison().differences().size(), std::size_t(2));
    QVERIFY(noticeShown(b));
    QVERIFY(b.failures.empty());
}

QTEST_MAIN(DiskWatchTest)
#include "disk_watch_test.moc"
