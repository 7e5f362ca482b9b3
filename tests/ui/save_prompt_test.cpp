#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QTest>
#include <string>

#include "table/cell_table.h"
#include "ui/common/failure.h"
#include "ui/common/window_frame.h"
#include "ui/windows/Unit2.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

using vt::ui::TOKBottomDlg;

namespace {

// The windows as the workspace sees them: the prompt under test, and a Types
// menu that only holds the catalogue names.
class PromptUi : public vt::WorkspaceUi {
public:
    void showPrompt() override { prompt->showPrompt(); }
    void hidePrompt() override { prompt->hidePrompt(); }
    bool promptShown() const override { return prompt->promptShown(); }
    std::string typeItemCaption(int item) const override
    {
        return std::string(vt::kTypeCatalogue[item].name);
    }
    void checkTypeItem(int) override {}
    bool backupFlag() const override { return prompt->backupFlag(); }
    bool confirmOverwrite(const std::string&) override { return false; }
    // No recovery file is made in these tests.
    vt::RecoveryChoice chooseRecoveredTable(const vt::RecoveryQuestion&) override
    {
        return vt::RecoveryChoice::Later;
    }
    void tellRecoveredTextKept(const vt::RecoveredTextKept&) override {}

    TOKBottomDlg* prompt = nullptr;
};

const QByteArray kShips = "a;b;\r\n";
const QByteArray kShipsEdited = "edited;b;\r\n";

// A types folder with one TShips.txt, opened, and its first cell edited, so
// that an answer shows in its effect: "Да" writes the edit into the file;
// "Нет", with no other table picked, hides the prompt and leaves both alone;
// no answer leaves the prompt shown as well.
struct Bench {
    explicit Bench(bool openFolder = true)
    {
        ui.prompt = &prompt;
        if (!openFolder)
            return;
        QFile file(shipsPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(kShips) != kShips.size())
            qFatal("cannot write the test table");
        file.close();
        workspace.open(QFile::encodeName(shipsPath()).toStdString());
        edit();
    }

    QString shipsPath() const { return dir.filePath(QStringLiteral("TShips.txt")); }
    QByteArray shipsFile() const
    {
        QFile file(shipsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void edit() { table.SetCells(0, 1, "edited"); }

    // "yes", "no" or "none", judged by the file, the shown cell and the prompt;
    // after a pick of TLaser, by the file and the table shown.
    QString answer() const
    {
        const QByteArray file = shipsFile();
        const std::string cell(table.Cells(0, 1));
        if (picked) {
            if (workspace.CurrentType() == "TLaser" && (file == kShipsEdited || file == kShips))
                return file == kShipsEdited ? QStringLiteral("yes") : QStringLiteral("no");
            if (workspace.CurrentType() == "TShips" && file == kShips && cell == "edited")
                return QStringLiteral("none");
        } else if (file == kShipsEdited && cell == "edited")
            return QStringLiteral("yes");
        if (file == kShips && cell == "edited")
            return prompt.isVisible() ? QStringLiteral("none") : QStringLiteral("no");
        return QStringLiteral("unexpected: file %1, cell %2")
            .arg(QString::fromLatin1(file.toPercentEncoding()), QString::fromStdString(cell));
    }

    [[nodiscard]] bool showAndActivate()
    {
        workspace.N3Click();
        return QTest::qWaitForWindowActive(&prompt);
    }
    // Picks TLaser, so that "Нет" shows it and no answer leaves TShips shown.
    [[nodiscard]] bool pickAndActivate()
    {
        picked = true;
        workspace.SelectType(*vt::findType("TLaser"));
        return QTest::qWaitForWindowActive(&prompt);
    }

    QTemporaryDir dir;
    bool picked = false;
    vt::CellTable table;
    PromptUi ui;
    vt::Workspace workspace{table, ui};
    bool dialogOpen = false;
    int dialogRuns = 0;
    int dialogMs = 0;  // how long the pretended file dialog stays open
    TOKBottomDlg prompt{workspace, [this] { return dialogOpen; },
                        [this] {
                            ++dialogRuns;
                            if (dialogMs > 0)
                                QTest::qWait(dialogMs);
                        }};
};

QWidget* control(TOKBottomDlg& prompt, int index)
{
    QWidget* controls[] = {prompt.OKBtn, prompt.CancelBtn, prompt.CheckBox1};
    return controls[index];
}

}  // namespace

class SavePromptTest : public QObject {
    Q_OBJECT

private slots:
    void windowIsAFixedTopLevelOfItsOwn();
    void answerKeys_data();
    void answerKeys();
    void tabOrderAndEveryShowingFocusesYes_data();
    void tabOrderAndEveryShowingFocusesYes();
    void aNewRequestWhileShownFocusesYesAgain();
    void centredOnScreen_data();
    void centredOnScreen();
    void firstShowingCentresThenThePositionIsKept();
    void closingOnlyHides();
    void minimisedPromptComesBackRestoredAndActive();
    void failedAnswerGoesToTheFailureHandler();
    void timerAsksForTheFolderOnce();
    void timerLeavesAnOpenFileDialogAlone();
};

void SavePromptTest::windowIsAFixedTopLevelOfItsOwn()
{
    Bench b(false);
    QCOMPARE(b.prompt.windowTitle(), QStringLiteral("Сохранение"));
    QVERIFY(b.prompt.isHidden());
    QCOMPARE(b.prompt.minimumSize(), QSize(313, 139));
    QCOMPARE(b.prompt.maximumSize(), QSize(313, 139));
    QVERIFY(b.prompt.CheckBox1->isChecked());
    QVERIFY(b.prompt.OKBtn->isDefault());
    QCOMPARE(b.prompt.OKBtn->text(), QStringLiteral("Да"));
    QCOMPARE(b.prompt.CancelBtn->text(), QStringLiteral("Нет"));

    QVERIFY(b.showAndActivate());
    // A dialog type would be kept above the main window by the window manager.
    QCOMPARE(b.prompt.windowType(), Qt::Window);
    QVERIFY(!(b.prompt.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(b.prompt.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(b.prompt.parentWidget() == nullptr);
    QVERIFY(b.prompt.windowHandle()->transientParent() == nullptr);
    QVERIFY(!b.prompt.isModal());
    // Closing the main window ends the program even while the prompt is up.
    QVERIFY(!b.prompt.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(b.prompt.size(), QSize(313, 139));
}

void SavePromptTest::answerKeys_data()
{
    QTest::addColumn<int>("focus");  // 0 "Да", 1 "Нет", 2 the check box
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");  // the prompt is still on the screen
    QTest::addColumn<bool>("ticked");

    const int none = Qt::NoModifier;
    QTest::newRow("enter on Да") << 0 << int(Qt::Key_Return) << none << "yes" << false << true;
    QTest::newRow("keypad enter on Да")
        << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "yes" << false << true;
    QTest::newRow("enter on Нет") << 1 << int(Qt::Key_Return) << none << "no" << false << true;
    QTest::newRow("enter on the check box is Да")
        << 2 << int(Qt::Key_Return) << none << "yes" << false << true;
    QTest::newRow("escape on Да only hides")
        << 0 << int(Qt::Key_Escape) << none << "none" << false << true;
    QTest::newRow("escape on Нет only hides")
        << 1 << int(Qt::Key_Escape) << none << "none" << false << true;
    QTest::newRow("escape on the check box only hides")
        << 2 << int(Qt::Key_Escape) << none << "none" << false << true;
    QTest::newRow("space on Да") << 0 << int(Qt::Key_Space) << none << "yes" << false << true;
    QTest::newRow("space on Нет") << 1 << int(Qt::Key_Space) << none << "no" << false << true;
    QTest::newRow("space toggles the check box")
        << 2 << int(Qt::Key_Space) << none << "none" << true << false;
    QTest::newRow("shift+enter does nothing")
        << 0 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "none" << true << true;
    QTest::newRow("ctrl+enter on the check box does nothing")
        << 2 << int(Qt::Key_Return) << int(Qt::ControlModifier) << "none" << true << true;
    QTest::newRow("ctrl+escape does nothing")
        << 0 << int(Qt::Key_Escape) << int(Qt::ControlModifier) << "none" << true << true;
    QTest::newRow("shift+escape on Нет does nothing")
        << 1 << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "none" << true << true;
    QTest::newRow("alt+escape on the check box does nothing")
        << 2 << int(Qt::Key_Escape) << int(Qt::AltModifier) << "none" << true << true;
    QTest::newRow("alt+space on Нет does nothing")
        << 1 << int(Qt::Key_Space) << int(Qt::AltModifier) << "none" << true << true;
    QTest::newRow("shift+space leaves the check box")
        << 2 << int(Qt::Key_Space) << int(Qt::ShiftModifier) << "none" << true << true;
}

void SavePromptTest::answerKeys()
{
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    QFETCH(bool, ticked);

    Bench b;
    QVERIFY(b.pickAndActivate());
    QWidget* target = control(b.prompt, focus);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(b.answer(), answer);
    QCOMPARE(b.prompt.isVisible(), shown);
    QCOMPARE(b.prompt.CheckBox1->isChecked(), ticked);
    // "Да" with the box ticked keeps the file as it was before the save.
    QCOMPARE(QFile::exists(b.shipsPath() + QStringLiteral(".old")), answer == QLatin1String("yes"));
}

void SavePromptTest::tabOrderAndEveryShowingFocusesYes_data()
{
    // How the focus left "Да" in the showing before, and how that showing ended.
    QTest::addColumn<QString>("how");
    QTest::newRow("Нет by the mouse") << "click";
    QTest::newRow("Tab to Нет, Space") << "tab space";
    QTest::newRow("Shift+Tab to the check box, Escape") << "backtab escape";
    QTest::newRow("Tab to Нет, the frame closed") << "tab close";
}

void SavePromptTest::tabOrderAndEveryShowingFocusesYes()
{
    QFETCH(QString, how);
    Bench b;
    QVERIFY(b.showAndActivate());
    QCOMPARE(QApplication::focusWidget(), b.prompt.OKBtn);

    const QList<QWidget*> forward = {b.prompt.CancelBtn, b.prompt.CheckBox1, b.prompt.OKBtn};
    for (QWidget* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    if (how == QLatin1String("click")) {
        QTest::mouseClick(b.prompt.CancelBtn, Qt::LeftButton);
    } else if (how == QLatin1String("tab space")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b.prompt.CancelBtn);
        // Focused, "Нет" is the button Enter would press in this showing.
        QVERIFY(b.prompt.CancelBtn->isDefault());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    } else if (how == QLatin1String("backtab escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), b.prompt.CheckBox1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(b.prompt.close());
    }
    QVERIFY(!b.prompt.isVisible());

    // The window system hands the activation to another window meanwhile.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // The next showing starts on "Да", drawn as the default: a reflex Enter
    // saves.
    b.edit();
    QVERIFY(b.showAndActivate());
    QCOMPARE(QApplication::focusWidget(), b.prompt.OKBtn);
    QVERIFY(b.prompt.OKBtn->isDefault());
    QVERIFY(!b.prompt.CancelBtn->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(b.answer(), QStringLiteral("yes"));
}

void SavePromptTest::aNewRequestWhileShownFocusesYesAgain()
{
    // Tab to "Нет", then back to the main window for another pick: the pick
    // brings the prompt to the front as a new question, with "Да" focused.
    Bench b;
    QVERIFY(b.pickAndActivate());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), b.prompt.CancelBtn);

    QVERIFY(b.pickAndActivate());
    QCOMPARE(QApplication::focusWidget(), b.prompt.OKBtn);
    QVERIFY(b.prompt.OKBtn->isDefault());
}

void SavePromptTest::centredOnScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("odd remainders round down")
        << QRect(0, 0, 800, 600) << QSize(313, 127) << QPoint(243, 236);
    QTest::newRow("even") << QRect(0, 0, 1280, 1024) << QSize(320, 130) << QPoint(480, 447);
    QTest::newRow("wider than the screen")
        << QRect(0, 0, 300, 600) << QSize(313, 127) << QPoint(0, 236);
    QTest::newRow("taller than the screen")
        << QRect(0, 0, 800, 100) << QSize(313, 127) << QPoint(243, 0);
    QTest::newRow("screen right of another")
        << QRect(1920, 0, 1280, 1024) << QSize(320, 130) << QPoint(2400, 447);
}

void SavePromptTest::centredOnScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    QCOMPARE(vt::ui::centredOnScreen(screen, outer), expected);
}

void SavePromptTest::firstShowingCentresThenThePositionIsKept()
{
    Bench b;
    QVERIFY(b.showAndActivate());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(b.prompt.frameGeometry().topLeft(),
             vt::ui::centredOnScreen(screen, b.prompt.frameGeometry().size()));

    const QPoint moved = b.prompt.pos() + QPoint(-37, 21);
    b.prompt.move(moved);
    QTest::keyClick(b.prompt.OKBtn, Qt::Key_Return);
    QVERIFY(!b.prompt.isVisible());

    QVERIFY(b.showAndActivate());
    QCOMPARE(b.prompt.pos(), moved);
}

void SavePromptTest::closingOnlyHides()
{
    Bench b;
    QVERIFY(b.showAndActivate());
    b.prompt.CheckBox1->setChecked(false);
    b.prompt.CancelBtn->setFocus();

    QVERIFY(b.prompt.close());

    QVERIFY(!b.prompt.isVisible());
    // Nothing written and the edit kept: with no other table picked, what
    // "Нет" leaves too.
    QCOMPARE(b.answer(), QStringLiteral("no"));
    QVERIFY(!b.prompt.CheckBox1->isChecked());

    // The check box keeps what the user set; "Да" then makes no backup.
    QVERIFY(b.showAndActivate());
    QCOMPARE(QApplication::focusWidget(), b.prompt.OKBtn);
    b.prompt.OKBtn->click();
    QCOMPARE(b.answer(), QStringLiteral("yes"));
    QVERIFY(!QFile::exists(b.shipsPath() + QStringLiteral(".old")));
}

void SavePromptTest::minimisedPromptComesBackRestoredAndActive()
{
    // Some window managers offer to minimise the prompt; showing it again
    // must bring it back, or no table could be saved or switched any more.
    Bench b;
    QVERIFY(b.showAndActivate());
    b.prompt.showMinimized();
    QVERIFY(b.prompt.isMinimized());
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QVERIFY(b.showAndActivate());
    QVERIFY(!b.prompt.isMinimized());
    QVERIFY(b.prompt.isVisible());
    QCOMPARE(QApplication::activeWindow(), &b.prompt);
    QCOMPARE(b.answer(), QStringLiteral("none"));
}

void SavePromptTest::failedAnswerGoesToTheFailureHandler()
{
    QStringList failures;
    vt::ui::setFailureHandler([&failures](const std::exception& failure) {
        failures << QString::fromUtf8(failure.what());
    });
    Bench b(false);  // no folder yet: "Да" has nowhere to write and refuses
    QVERIFY(b.showAndActivate());

    QTest::keyClick(b.prompt.OKBtn, Qt::Key_Return);

    vt::ui::setFailureHandler(nullptr);
    QCOMPARE(failures.size(), 1);
    QVERIFY(!failures.front().isEmpty());
    QVERIFY(b.prompt.isVisible());
}

void SavePromptTest::timerAsksForTheFolderOnce()
{
    Bench b(false);
    QVERIFY(b.prompt.Timer1->isActive());
    QCOMPARE(b.prompt.Timer1->interval(), 1000);

    // The pretended dialog stays open longer than one interval: a timer still
    // running would ask a second time meanwhile.
    b.dialogMs = 1500;
    QTRY_COMPARE_WITH_TIMEOUT(b.dialogRuns, 1, 4000);
    QVERIFY(!b.prompt.Timer1->isActive());
    QCOMPARE(b.dialogRuns, 1);
}

void SavePromptTest::timerLeavesAnOpenFileDialogAlone()
{
    Bench b(false);
    b.dialogOpen = true;  // "Открыть" was chosen before the timer fired
    QTRY_VERIFY_WITH_TIMEOUT(!b.prompt.Timer1->isActive(), 3000);
    QCOMPARE(b.dialogRuns, 0);
}

QTEST_MAIN(SavePromptTest)
#include "save_prompt_test.moc"
