#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <filesystem>

#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"
#include "ui/windows/open_dialog.h"

using vt::ui::TForm1;
using vt::ui::TOKBottomDlg;

namespace {

// Counts the showings of the file dialog and cancels each one after `openMs`,
// as a user who looks and then presses "Cancel".
class DialogWatch : public QObject {
public:
    DialogWatch(QFileDialog* dialog, int openMs) : dialog_(dialog), openMs_(openMs)
    {
        dialog->installEventFilter(this);
    }

    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(openMs_, dialog_, [this] { dialog_->reject(); });
        }
        return false;
    }

private:
    QFileDialog* dialog_;
    int openMs_;
};

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void timerOpensTheFileDialogOnce();
    void timerLeavesTheDialogOfOpenAlone();
    void noSettingsAreWritten();
    void dialogOpensInATypesFolderOrTheDocuments();
    void aClosedDialogHoldsNoFolder();

private:
    // The user's settings folder for this run, empty at the start.
    QTemporaryDir configHome_;
};

void StartupTest::initTestCase()
{
    // Before anything reads settings, which fixes their folder for the run.
    QVERIFY(configHome_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
}

void StartupTest::timerOpensTheFileDialogOnce()
{
    TForm1 form;
    TOKBottomDlg prompt(form);
    form.setPrompt(&prompt);
    DialogWatch watch(form.OpenDialog1, 200);
    form.show();

    QTRY_COMPARE_WITH_TIMEOUT(watch.shown, 1, 4000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.fileDialogOpen(), 2000);
    QVERIFY(!prompt.Timer1->isActive());

    // Cancelled, it does not come back by itself.
    QTest::qWait(1300);
    QCOMPARE(watch.shown, 1);
    QVERIFY(!prompt.isVisible());
}

void StartupTest::timerLeavesTheDialogOfOpenAlone()
{
    TForm1 form;
    TOKBottomDlg prompt(form);
    form.setPrompt(&prompt);
    // Open for longer than the timer's second, so the timer fires meanwhile.
    DialogWatch watch(form.OpenDialog1, 1600);
    form.show();

    QTimer::singleShot(0, &form, [&form] { form.N2Click(); });  // "Открыть" at once
    // After the timer's turn, the first dialog must still be the open one.
    bool stillOpenAfterTimer = false;
    QTimer::singleShot(1400, &form, [&] {
        stillOpenAfterTimer = form.fileDialogOpen() && form.OpenDialog1->isVisible();
    });
    QTRY_COMPARE_WITH_TIMEOUT(watch.shown, 1, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.fileDialogOpen(), 4000);
    QVERIFY(!prompt.Timer1->isActive());
    QVERIFY(stillOpenAfterTimer);

    QTest::qWait(1300);
    QCOMPARE(watch.shown, 1);
}

void StartupTest::noSettingsAreWritten()
{
    // Qt's file dialog keeps a history of folders in the user's settings; the
    // program keeps none. By the end of this block every file dialog of the
    // run has been shown and destroyed.
    {
        TForm1 form;
        DialogWatch watch(form.OpenDialog1, 100);
        form.show();
        form.N2Click();
        QCOMPARE(watch.shown, 1);
    }
    QStringList written;
    QDirIterator entries(configHome_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        written << entries.next();
    QCOMPARE(written, QStringList());
}

void StartupTest::dialogOpensInATypesFolderOrTheDocuments()
{
    const QString before = QDir::currentPath();
    QTemporaryDir types;
    QTemporaryDir programFolder;  // a folder of DLLs and plugins, no table
    QFile table(types.filePath(QStringLiteral("TShips.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.close();
    QVERIFY(QDir(programFolder.path()).mkdir(QStringLiteral("platforms")));
    const auto opensIn = [](const QString& current) {
        QDir::setCurrent(current);
        vt::ui::OpenDialog dialog(nullptr, [](const std::string&) {});
        return QFileInfo(dialog.directory().absolutePath()).canonicalFilePath();
    };

    const QString inTypes = opensIn(types.path());
    const QString inProgram = opensIn(programFolder.path());
    QDir::setCurrent(before);

    QCOMPARE(inTypes, QFileInfo(types.path()).canonicalFilePath());
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir())
        documents = QDir::homePath();
    QCOMPARE(inProgram, QFileInfo(documents).canonicalFilePath());
}

void StartupTest::aClosedDialogHoldsNoFolder()
{
    QTemporaryDir parent;
    const QString types = parent.filePath(QStringLiteral("types"));
    QVERIFY(QDir(parent.path()).mkdir(QStringLiteral("types")));
    QFile table(types + QStringLiteral("/TShips.txt"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.close();

    TForm1 form;
    form.OpenDialog1->setDirectory(types);
    auto* files = form.OpenDialog1->findChild<QFileSystemModel*>();
    QVERIFY(files != nullptr);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    QTimer::singleShot(0, &form, [&] {
        QTRY_VERIFY(!loaded.isEmpty());  // the folder listed, and watched
        form.OpenDialog1->reject();
    });
    form.N2Click();

    // Another program deletes the folder while the editor runs: it goes at
    // once. A watch of the hidden dialog's list would hold it open on
    // Windows until the editor ended.
    std::filesystem::remove_all(std::filesystem::path(types.toStdU16String()));
    QVERIFY(!QFileInfo::exists(types));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
