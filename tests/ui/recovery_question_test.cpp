// The question the main window asks when a table's last save into the file
// itself did not finish: its text, its buttons and keys, and what each answer
// does to the grid and the files.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "table/file_io.h"
#include "table/recovery_record.h"
#include "table/table_writer.h"
#include "table/temp_dir.h"
#include "ui/common/app_title.h"
#include "ui/form_bench.h"

using vt::test::FormBench;

namespace {

const std::string kBefore = "old;1;\r\nold;2;\r\n";
const std::string kWritten = "new;1;\r\nnew;2;\r\nnew;3;\r\n";

// A table file a crash left torn, with the recovery file of its save.
std::string tornTable(const vt::test::TempDir& dir)
{
    const std::string ships = dir.file("TShips.txt");
    vt::test::writeBytes(ships, kWritten.substr(0, 10) + kBefore.substr(10));
    vt::test::writeBytes(vt::recoveryFileBeside(ships),
                         vt::RecoveryRecord::header(ships, kBefore, kWritten) + kBefore + kWritten);
    return ships;
}

// Waits for the next modal box and hands it to `act`.
template <typename Act>
void atNextBox(Act act)
{
    QTimer::singleShot(0, [act] {
        for (int tries = 0; tries < 500; ++tries) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                act(box);
                return;
            }
            QTest::qWait(10);
        }
    });
}

}  // namespace

class RecoveryQuestionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path())); }
    void eachAnswerOpensItsTable_data();
    void eachAnswerOpensItsTable();
    void enterTakesTheNewTable();
    void aFileChangedSinceIsShownAsItIsAndTheSavesTextKept();

private:
    vt::test::TempDir state;
};

void RecoveryQuestionTest::eachAnswerOpensItsTable_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");  // empty: no table is loaded
    QTest::addColumn<bool>("recoveryStays");
    QTest::newRow("new") << QStringLiteral("Новую") << QString::fromStdString(kWritten) << false;
    QTest::newRow("old") << QStringLiteral("Прежнюю") << QString::fromStdString(kBefore) << false;
    QTest::newRow("later") << QStringLiteral("Отмена") << QString() << true;
}

void RecoveryQuestionTest::eachAnswerOpensItsTable()
{
    QFETCH(QString, button);
    QFETCH(QString, shown);
    QFETCH(bool, recoveryStays);
    FormBench b;
    b.show();
    const std::string ships = tornTable(b.dir);
    const std::string recovery = vt::recoveryFileBeside(ships);
    QString seen;
    QString title;
    atNextBox([&](QMessageBox* box) {
        seen = box->text();
        title = box->windowTitle();
        for (QAbstractButton* choice : box->buttons())
            if (choice->text() == button)
                choice->click();
    });
    vt::ui::runAction([&] { b.form.workspace().open(ships); });

    QVERIFY(b.failures.empty());
    QVERIFY2(seen.contains(QStringLiteral("Последнее сохранение файла «TShips.txt» не завершилось")), qPrintable(seen));
    QVERIFY2(seen.contains(QStringLiteral("записан не до конца")), qPrintable(seen));
    // The recovery file is named as the system writes paths: with backslashes on Windows.
    QVERIFY2(seen.contains(QDir::toNativeSeparators(QString::fromStdString(recovery))), qPrintable(seen));
    QCOMPARE(title, vt::ui::applicationTitle());
    QCOMPARE(std::filesystem::exists(recovery), recoveryStays);
    if (shown.isEmpty()) {
        // Put off: the grid keeps what it showed, the file stays as it is.
        QCOMPARE(b.form.table().RowCount(), 2);
        QCOMPARE(QString::fromStdString(vt::test::readBytes(ships)),
                 QString::fromStdString(kWritten.substr(0, 10) + kBefore.substr(10)));
        return;
    }
    QCOMPARE(QString::fromStdString(vt::TableText(b.form.table())), shown);
    QCOMPARE(QString::fromStdString(vt::test::readBytes(ships)), shown);
    QCOMPARE(b.form.windowTitle().endsWith(QStringLiteral("TShips.txt")), true);
}

void RecoveryQuestionTest::enterTakesTheNewTable()
{
    FormBench b;
    b.show();
    const std::string ships = tornTable(b.dir);
    QString defaultButton;
    QString escapeButton;
    atNextBox([&](QMessageBox* box) {
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    vt::ui::runAction([&] { b.form.workspace().open(ships); });
    QCOMPARE(defaultButton, QStringLiteral("Новую"));
    QCOMPARE(escapeButton, QStringLiteral("Отмена"));
    QCOMPARE(QString::fromStdString(vt::TableText(b.form.table())), QString::fromStdString(kWritten));
}

// Another program appended a line after the save was killed: the box says so
// and names the file that keeps the save's text; the grid shows the file.
void RecoveryQuestionTest::aFileChangedSinceIsShownAsItIsAndTheSavesTextKept()
{
    FormBench b;
    b.show();
    const std::string ships = tornTable(b.dir);
    const std::string changed = vt::test::readBytes(ships) + "appended;\r\n";
    vt::test::writeBytes(ships, changed);
    QString seen;
    int buttons = 0;
    atNextBox([&](QMessageBox* box) {
        seen = box->text();
        buttons = static_cast<int>(box->buttons().size());
        QTest::keyClick(box, Qt::Key_Return);
    });
    vt::ui::runAction([&] { b.form.workspace().open(ships); });

    QVERIFY(b.failures.empty());
    QVERIFY2(seen.contains(QStringLiteral("файл был изменён другой программой или вручную. Файл оставлен как есть")),
             qPrintable(seen));
    const std::string kept = b.dir.file("TShips.recovered.txt");
    QVERIFY2(seen.contains(QDir::toNativeSeparators(QString::fromStdString(kept))), qPrintable(seen));
    QCOMPARE(buttons, 1);
    QCOMPARE(QString::fromStdString(vt::TableText(b.form.table())), QString::fromStdString(changed));
    QCOMPARE(QString::fromStdString(vt::test::readBytes(ships)), QString::fromStdString(changed));
    QCOMPARE(QString::fromStdString(vt::test::readBytes(kept)), QString::fromStdString(kWritten));
    QVERIFY(!std::filesystem::exists(vt::recoveryFileBeside(ships)));
}

QTEST_MAIN(RecoveryQuestionTest)
#include "recovery_question_test.moc"
