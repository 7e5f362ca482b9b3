/*
 * Checks the program's titles, texts, message boxes and progress boxes, the boxes by bringing them
 * up and watching them from timers. A modal box blocks the code that opened it, so whileBoxIsUp()
 * queues a closure that runs in the box's own event loop, copies what is shown into a SeenBox and
 * closes the box; the test then compares the copy. The tests of runAside() and StepProgress time
 * their looks against kProgressDelayMs, with work that lasts well past it. Errors thrown inside
 * runAction() reach a box only between installErrorBox() and setFailureHandler(nullptr).
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "table/errors.h"
#include "ui/common/app_title.h"
#include "ui/common/error_box.h"
#include "ui/common/failure.h"
#include "ui/common/long_work.h"
#include "ui/common/message_box.h"
#include "ui/common/window_frame.h"

namespace {

// What a box showed, taken while it was up.
struct SeenBox {
    // Stays false when no message box was up as the closure ran; the other fields then keep their
    // defaults, so tests check this one first.
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // This and okIsEscape are worked out only for a box with a single button and stay false for
    // others.
    bool okIsDefault = false;
    bool okIsEscape = false;
    bool modal = false;
    QRect frame;   // the box with its frame
    QRect screen;  // the screen it is on
};

// Runs `show`, which must bring up a modal message box; records the box and
// closes it with `closeKey`.
SeenBox whileBoxIsUp(const std::function<void()>& show, Qt::Key closeKey)
{
    SeenBox seen;
    // With a delay of 0 the closure waits for the next event loop to run, which is the one that
    // show() starts for its modal box. It writes to a local of this function, so that loop has to
    // run before the function returns.
    QTimer::singleShot(0, [&seen, closeKey] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        seen.frame = box->frameGeometry();
        // The whole screen; availableGeometry() would leave out task bars and panels and so move
        // the middle.
        seen.screen = box->screen()->geometry();
        if (box->buttons().size() == 1) {
            seen.okIsDefault = box->defaultButton() == box->buttons().front();
            seen.okIsEscape = box->escapeButton() == box->buttons().front();
        }
        // Comes last, after the box has been read: the key ends the box's event loop and lets
        // show() return.
        QTest::keyClick(box, closeKey);
    });
    // A box left open would hang the test; this closes anything still up.
    QTimer guard;
    // The timer is local, so it ends with this call and cannot close a box of a later test.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    guard.start(5000);
    show();
    return seen;
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the rows for the slot of the same name, which then runs once for each row.
class AppBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void longWorkShowsProgressAfterHalfASecondAndCanBeStopped();
    void workThatMustNotStopShowsNoStopButtonAndRunsToItsEnd();
    void stepByStepWorkShowsProgressAndHoldsTheWindowsTimers();
    void titleRule_data();
    void titleRule();
    void titleComesFromTheStartName_data();
    void titleComesFromTheStartName();
    void errorText_data();
    void errorText();
    void helpTextBytes();
    void aboutTextBytes();
    void messageBox_data();
    void messageBox();
    void failureShownInErrorBoxAndProgramGoesOn();
    void boxesSitInTheMiddleOfTheScreen_data();
    void boxesSitInTheMiddleOfTheScreen();
};

// The title is what follows the last '/' or '\\', cut at its first dot, with the first character
// kept and the rest lowered: "/x/2TYPES.v1.2" gives 2TYPES.v1.2, then 2TYPES, then 2types. Both
// separators count on each system, and a name that starts with a dot leaves nothing.
void AppBoxesTest::titleRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain name") << "/usr/bin/vantor-types" << "vantor-types";
    QTest::newRow("cut before the first of several dots")
        << "/opt/x/Vantor.Types.bin" << "Vantor";
    QTest::newRow("later letters lowered, first kept") << "/x/VANTOR-TYPES.EXE" << "Vantor-types";
    QTest::newRow("small first letter stays small") << "/x/vANTOR" << "vantor";
    QTest::newRow("dots in the folder do not count") << "/a.b/c.d/Editor" << "Editor";
    QTest::newRow("digit first") << "/x/2TYPES.v1.2" << "2types";
    QTest::newRow("cyrillic letters") << "/x/РЕДАКТОР.bin" << "Редактор";
    QTest::newRow("no folder") << "Tool.sh" << "Tool";
    QTest::newRow("name starting with a dot") << "/x/.hidden" << "";
    QTest::newRow("Windows path") << "C:\\Games\\Мои типы\\Vantor-Types.exe" << "Vantor-types";
    QTest::newRow("both separators") << "C:/Games\\tools/Types.Editor.exe" << "Types";
}

void AppBoxesTest::titleRule()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(vt::ui::titleFromExecutablePath(path), title);
}

void AppBoxesTest::titleComesFromTheStartName_data()
{
    QTest::addColumn<QString>("startName");  // a link to the program, or empty
    QTest::addColumn<QString>("title");

    QTest::newRow("its own name") << "" << "title_probe";
    QTest::newRow("a link") << "VANTOR-TYPES" << "Vantor-types";
    QTest::newRow("a link with dots") << "Редактор.Типов.bin" << "Редактор";
}

void AppBoxesTest::titleComesFromTheStartName()
{
    QFETCH(QString, startName);
    QFETCH(QString, title);

    QTemporaryDir dir;
    // TITLE_PROBE, defined by the build, is the path of a program that prints its title in UTF-8.
    QString program = QStringLiteral(TITLE_PROBE);
    if (!startName.isEmpty()) {
#ifdef Q_OS_WIN
        // Windows has no symbolic links a user would make (QFile::link makes a
        // shortcut, which no process starts): a program is renamed by copying
        // it, and it runs only as an .exe, which the title leaves out.
        const QString copy = dir.filePath(startName + QStringLiteral(".exe"));
        QVERIFY(QFile::copy(program, copy));
        program = copy;
#else
        // The title has to follow the name of the link, not the file it points to: VANTOR-TYPES
        // must give Vantor-types and not title_probe.
        const QString link = dir.filePath(startName);
        QVERIFY(QFile::link(program, link));
        program = link;
#endif
    }
    QProcess probe;
    probe.start(program, {});
    // Also false when the program could not be started, so a missing probe fails here.
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), title);
}

// The rows fit one rule: a dot is added when the code of the last character is above 46, the code
// of '.' itself. '/' is 47 and gets one; '-' is 45, ')' is 41 and the apostrophe is 39, and they
// get none, nor do a space and a line break. An empty message has no last character to look at.
void AppBoxesTest::errorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a dot") << "'abc' is not a valid integer value"
                                       << "'abc' is not a valid integer value.";
    QTest::newRow("digit gets a dot") << "code 5" << "code 5.";
    QTest::newRow("cyrillic letter gets a dot") << "Нет доступа" << "Нет доступа.";
    QTest::newRow("slash (47) gets a dot") << "path/" << "path/.";
    QTest::newRow("dot stays single") << "Готово." << "Готово.";
    QTest::newRow("hyphen (45) unchanged") << "a -" << "a -";
    QTest::newRow("closing parenthesis (41) unchanged") << "(x)" << "(x)";
    QTest::newRow("apostrophe (39) unchanged") << "'x'" << "'x'";
    QTest::newRow("space unchanged") << "a " << "a ";
    QTest::newRow("line break unchanged") << "a\n" << "a\n";
    QTest::newRow("empty stays empty") << "" << "";
}

void AppBoxesTest::errorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(vt::ui::errorBoxText(message), shown);
}

// The comparison by UTF-8 bytes fixes both the spelling and the LF CR order of the line breaks, so
// a change to helpText() needs the same change here. A \x escape takes in the hex digits that
// follow it, so plain text starting with 0-9 or a-f must not stand right behind one.
void AppBoxesTest::helpTextBytes()
{
    const QByteArray expected =
        "Vantor Types v.1.1\n\r"
        "\xD0\x92\xD1\x8B\xD0\xB1\xD0\xB8\xD1\x80\xD0\xB8\xD1\x82\xD0\xB5 "  // Выбирите
        "\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C \xD0\xBA \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x83 "
        "TShips.txt \xD0\xB2 \xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB5 types\\\n\r"
        "\xD0\x92\xD1\x8B\xD0\xB1\xD0\xB8\xD1\x80\xD0\xB8\xD1\x82\xD0\xB5 "
        "\xD0\xBD\xD1\x83\xD0\xB6\xD0\xBD\xD1\x8B\xD0\xB9 "  // нужный
        "\xD0\xB2\xD0\xB0\xD0\xB9\xD0\xBB "                  // вайл
        "\xD0\xB4\xD0\xBB\xD1\x8F "
        "\xD0\xB8\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F "
        "\xD0\xB2\xD0\xBE "
        "\xD0\xB2\xD0\xBA\xD0\xBB\xD0\xB0\xD0\xB4\xD0\xBA\xD0\xB5 "
        "\"\xD0\xA2\xD0\xB8\xD0\xBF\xD1\x8B\"\n\r"  // "Типы"
        "\xD0\x98\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD1\x8C\xD1\x82\xD0\xB5 "
        "\xD0\xBD\xD1\x83\xD0\xB6\xD0\xBD\xD1\x8B\xD0\xB5 "
        "\xD0\xB7\xD0\xBD\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F\n\r"
        "\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD0\xB5 "
        "\xD0\xB8\xD0\xB7\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F";
    QCOMPARE(vt::ui::helpText().toUtf8(), expected);
}

void AppBoxesTest::aboutTextBytes()
{
    // Ten parts mean nine breaks of LF CR. A break written in another way would leave a CR or LF
    // inside a part, which the loop below looks for.
    const QStringList lines = vt::ui::aboutText().split(QStringLiteral("\n\r"));
    QCOMPARE(lines.size(), 10);
    for (const QString& line : lines)
        QVERIFY(!line.contains(u'\n') && !line.contains(u'\r'));
    QCOMPARE(lines[0], QStringLiteral("Vantor Types v.1.2"));
    QVERIFY(lines[1].isEmpty());
    QVERIFY(lines[2].startsWith(QStringLiteral("Автор: ")));
    QVERIFY(lines[3].startsWith(QStringLiteral("E-Mail: ")));
    QVERIFY(lines[4].startsWith(QStringLiteral("ICQ: ")));
    // Each contact needs something after its label: "ICQ: " has its colon at index 3 and is 5
    // characters long, so the line must be longer than 3 + 2.
    for (int contact = 2; contact <= 4; ++contact)
        QVERIFY(lines[contact].size() > lines[contact].indexOf(u':') + 2);
    QVERIFY(lines[5].isEmpty());
    QCOMPARE(lines[6], QStringLiteral("Изменения в версии 1.2:"));
    QCOMPARE(lines[8], QStringLiteral("Изменения в версии 1.1:"));

    // The two change notes mix Latin into Cyrillic words; pin them by bytes.
    QCOMPARE(lines[7].toUtf8(),
             QByteArray("B\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD "  // Bсправлен
                        "\xD0\xB1\xD0\xB0\xD0\xB3 c "  // баг, Latin c
                        "\xD0\xBF\xD0\xBE\xD1\x8F\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5\xD0\xBC "
                        "\xD1\x81\xD0\xB8\xD0\xBC\xD0\xB2\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2 "
                        "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB5\xD0\xBD\xD0\xBE\xD1\x81\xD0\xB0 "
                        "\xD0\xBF\xD1\x80\xD0\xB8 "
                        "\xD1\x81\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB8"));
    QCOMPARE(lines[9].toUtf8(),
             QByteArray("B\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD "
                        "\xD0\xB1\xD0\xB0\xD0\xB3 \xD0\xB8 "  // баг и
                        "\xD0\xBE\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD0\xB8\xD0\xB5\xD0\xBC "
                        "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xBE\xD0\xB2 "
                        "\xD1\x81 "  // Cyrillic с
                        "\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xBC\xD0\xB8 "
                        "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB8"));
}

// Each box is closed with one key only; that its OK button is both the default and the escape
// button stands for the other key.
void AppBoxesTest::messageBox_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<int>("closeKey");
    QTest::newRow("help, closed by Enter") << false << int(Qt::Key_Return);
    QTest::newRow("about, closed by Escape") << true << int(Qt::Key_Escape);
}

void AppBoxesTest::messageBox()
{
    QFETCH(bool, about);
    QFETCH(int, closeKey);

    const SeenBox box = whileBoxIsUp(
        [about] { about ? vt::ui::showAboutText(nullptr) : vt::ui::showHelpText(nullptr); },
        Qt::Key(closeKey));

    QVERIFY(box.seen);
    QCOMPARE(box.title, vt::ui::applicationTitle());
    QCOMPARE(box.text, about ? vt::ui::aboutText() : vt::ui::helpText());
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(box.okIsDefault);
    QVERIFY(box.okIsEscape);
    // A box still open would be the active modal widget here and get in the way of the next test.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void AppBoxesTest::failureShownInErrorBoxAndProgramGoesOn()
{
    vt::ui::installErrorBox();
    bool stoppedAtFailure = true;
    bool nextActionRan = false;

    const SeenBox box = whileBoxIsUp(
        [&] {
            // runAction() catches the error, has the box shown and returns once it is closed, so
            // the second action runs within the same closure. The throw leaves the first action
            // before the line that clears stoppedAtFailure.
            vt::ui::runAction([&] {
                throw vt::Error("'abc' is not a valid integer value");
                stoppedAtFailure = false;
            });
            vt::ui::runAction([&] { nextActionRan = true; });
        },
        Qt::Key_Return);

    // Taken off before the checks: a failing QVERIFY or QCOMPARE returns from the slot at once and
    // would leave the handler in place for later tests.
    vt::ui::setFailureHandler(nullptr);
    QVERIFY(box.seen);
    QCOMPARE(box.title, vt::ui::applicationTitle());
    QCOMPARE(box.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons.size(), 1);
    QVERIFY(stoppedAtFailure);
    QVERIFY(nextActionRan);
}

void AppBoxesTest::boxesSitInTheMiddleOfTheScreen_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("message box") << 0;
    QTest::newRow("error box") << 1;
    QTest::newRow("question") << 2;
}

void AppBoxesTest::boxesSitInTheMiddleOfTheScreen()
{
    QFETCH(int, kind);

    // The active window, small and in a corner: a box centred over it would
    // sit far from the middle of the screen.
    QWidget window;
    // The numbers only have to keep the window's middle, at about (120, 80), far from that of the
    // screen.
    window.setGeometry(20, 30, 200, 100);
    window.show();
    // The window has to be active first, or a box that centres itself over the active window would
    // go unnoticed.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    vt::ui::installErrorBox();

    // Escape closes each of the three kinds. The answer of askYesNo() is dropped, as only the
    // place of the box matters.
    const SeenBox box = whileBoxIsUp(
        [kind, &window] {
            if (kind == 0)
                vt::ui::showHelpText(&window);
            else if (kind == 1)
                vt::ui::runAction([] { throw vt::Error("Нет доступа"); });
            else
                vt::ui::askYesNo(&window, QStringLiteral("Перезаписать?"));
        },
        Qt::Key_Escape);

    vt::ui::setFailureHandler(nullptr);
    QVERIFY(box.seen);
    QVERIFY(box.modal);
    // A box as large as the screen would sit at its corner, centred or not, and the next check
    // would mean nothing.
    QVERIFY(box.frame.size() != box.screen.size());
    QCOMPARE(box.frame.topLeft(), vt::ui::centredOnScreen(box.screen, box.frame.size()));
}

void AppBoxesTest::longWorkShowsProgressAfterHalfASecondAndCanBeStopped()
{
    QWidget window;
    window.show();
    // Looks among the window's children, so the box has to belong to the window to be found. One
    // that exists but is hidden counts as none.
    const auto progressBox = [&]() -> QProgressDialog* {
        for (QProgressDialog* box : window.findChildren<QProgressDialog*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    };

    // Quick work: no box at all.
    bool ran = false;
    // True means that the work came to its end; false is for work the user stopped.
    QVERIFY(vt::ui::runAside(&window, QStringLiteral("Открытие таблицы «TShips.txt»"), [&ran] { ran = true; }));
    QVERIFY(ran);

    // Longer work: after half a second a box names it; the window paints
    // meanwhile; the work's end closes the box.
    QString shownText;
    bool shownEarly = false;
    // A loaded machine may run this late; a box past the delay is no fault.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The closure runs while runAside() is still waiting, so the work has to be on another thread
    // and the window's events have to go on. The box is looked up before the clock is read, so one
    // counted as early was up before the delay had passed.
    QTimer::singleShot(300, &window, [&] {
        shownEarly = progressBox() != nullptr && sinceStart.elapsed() < vt::ui::kProgressDelayMs;
    });
    // 800 ms lies between the delay and the end of the work at 1200 ms, so the box should be up.
    QTimer::singleShot(800, &window, [&] {
        if (QProgressDialog* box = progressBox())
            shownText = box->labelText();
    });
    QVERIFY(vt::ui::runAside(&window, QStringLiteral("Открытие таблицы «TShips.txt»"),
                             [] { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); }));
    QVERIFY(!shownEarly);
    // The box adds the '…' to the text it was given.
    QCOMPARE(shownText, QString::fromUtf8("Открытие таблицы «TShips.txt»…"));
    QVERIFY(progressBox() == nullptr);

    // «Остановить» returns at once, the work going on to its end unseen.
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(700, &window, [&] {
        if (QProgressDialog* box = progressBox()) {
            // Without a button of this label nothing is clicked, the work runs its full 2500 ms
            // and runAside() returns true, which fails the test.
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Остановить"))
                    button->click();
            }
        }
    });
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!vt::ui::runAside(&window, QStringLiteral("Открытие"), [finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        finished->store(true);
    }));
    // The click comes at about 700 ms and the work needs 2500 ms, so a return within 2000 ms
    // cannot have waited for it.
    QVERIFY(waited.elapsed() < 2000);
    QVERIFY(!finished->load());
    // Waits with the event loop running until the work is done, so that it does not run on into
    // the next test.
    QTRY_VERIFY_WITH_TIMEOUT(finished->load(), 5000);
}

void AppBoxesTest::workThatMustNotStopShowsNoStopButtonAndRunsToItsEnd()
{
    QWidget window;
    window.show();
    const auto progressBox = [&]() -> QProgressDialog* {
        for (QProgressDialog* box : window.findChildren<QProgressDialog*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    };

    // Past half a second the box names the save, offers no stop, and neither
    // Escape nor closing it ends the wait before the work's end.
    bool shownEarly = false;
    QString shownText;
    // -1 tells a box that was never seen from one without buttons, which gives 0.
    int buttons = -1;
    // A loaded machine may run this late; a box past the delay is no fault.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer::singleShot(300, &window, [&] {
        shownEarly = progressBox() != nullptr && sinceStart.elapsed() < vt::ui::kProgressDelayMs;
    });
    QTimer::singleShot(700, &window, [&] {
        if (QProgressDialog* box = progressBox()) {
            shownText = box->labelText();
            buttons = int(box->findChildren<QPushButton*>().size());
            // Escape at 700 ms and close() at 900 ms both come before the end of the work at 1500
            // ms, so a wait ended by either would find finished still false.
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    QTimer::singleShot(900, &window, [&] {
        if (QProgressDialog* box = progressBox())
            box->close();
    });
    // A plain local captured by reference will do here, unlike the shared flag for stoppable work:
    // with Stop::Never the call must not return before the work has ended.
    bool finished = false;
    QVERIFY(vt::ui::runAside(&window, QStringLiteral("Сохранение таблицы «TShips.txt»"), [&finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        finished = true;
    }, vt::ui::Stop::Never));
    QVERIFY(finished);
    QVERIFY(!shownEarly);
    QCOMPARE(shownText, QString::fromUtf8("Сохранение таблицы «TShips.txt»…"));
    QCOMPARE(buttons, 0);
    QVERIFY(progressBox() == nullptr);
}

void AppBoxesTest::stepByStepWorkShowsProgressAndHoldsTheWindowsTimers()
{
    QWidget window;
    window.show();
    const auto progressBox = [&]() -> QProgressDialog* {
        for (QProgressDialog* box : window.findChildren<QProgressDialog*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    };
    // A timer of the window's, due during the work: it must not run while
    // the work is half done, and runs after it.
    QTimer due;
    // Due after 100 ms, early in the 1200 ms of work, so it would fire if step() let the window's
    // timers run.
    due.setSingleShot(true);
    due.setInterval(100);
    int fired = 0;
    QObject::connect(&due, &QTimer::timeout, [&fired] { ++fired; });
    due.start();

    QElapsedTimer elapsed;
    elapsed.start();
    bool shownEarly = false;
    QString shownText;
    int buttons = -1;
    {
        // This work runs on the window's own thread, so the box can come up only through the calls
        // to step(). The end of the block destroys progress, which has to take the box away and
        // let the held timer go.
        vt::ui::StepProgress progress(&window, QStringLiteral("Замена всех в таблице «TShips.txt»"));
        while (elapsed.elapsed() < 1200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            progress.step();
            // Looked up before the clock is read, so that a box that appears just as the delay
            // ends is not taken for an early one.
            QProgressDialog* box = progressBox();
            if (box && elapsed.elapsed() < vt::ui::kProgressDelayMs)
                shownEarly = true;
            if (box) {
                shownText = box->labelText();
                buttons = int(box->findChildren<QPushButton*>().size());
            }
        }
        // Checked while progress still exists; after the block the timer is free to fire.
        QCOMPARE(fired, 0);
    }
    QVERIFY(!shownEarly);
    QCOMPARE(shownText, QString::fromUtf8("Замена всех в таблице «TShips.txt»…"));
    QCOMPARE(buttons, 0);
    QVERIFY(progressBox() == nullptr);
    // The overdue timer needs the event loop, which runs while QTRY_COMPARE waits. Being
    // single-shot, it fires once.
    QTRY_COMPARE(fired, 1);
}

// Defines the main() that sets up the application and runs the slots. The .moc file has to be
// included after it, because the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(AppBoxesTest)
#include "app_boxes_test.moc"
