#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "table/temp_dir.h"
#include "ui/common/failure.h"
#include "ui/grid/cell_editor.h"
#include "ui/grid/string_grid.h"
#include "ui/keyboard.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"
#include "ui/windows/open_dialog.h"

using vt::ui::TForm1;
using vt::ui::TOKBottomDlg;

namespace {

// Every byte a field can hold: 1 to 255 without ';', CR and LF.
std::string fieldBytes()
{
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != ';' && byte != '\r' && byte != '\n')
            bytes.push_back(static_cast<char>(byte));
    return bytes;
}

std::string hexAround(const std::string& bytes, std::size_t at)
{
    const std::size_t from = at < 8 ? 0 : at - 8;
    const std::size_t to = std::min(bytes.size(), at + 8);
    std::string hex;
    for (std::size_t i = from; i < to; ++i)
        hex += QByteArray(1, bytes[i]).toHex().toStdString() + (i + 1 == at ? " | " : " ");
    return hex;
}

// Empty when the bytes are equal; otherwise where they part, readable
// also for files of many megabytes.
QString difference(const std::string& actual, const std::string& expected)
{
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (parted.first == actual.end() && parted.second == expected.end())
        return {};
    const auto at = static_cast<std::size_t>(parted.first - actual.begin());
    return QStringLiteral("%1 bytes, expected %2; first difference at byte %3: actual %4, expected %5")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromStdString(hexAround(actual, at)), QString::fromStdString(hexAround(expected, at)));
}

#define COMPARE_BYTES(actual, expected)                                                   \
    do {                                                                                  \
        const QString parted = difference((actual), (expected));                          \
        QVERIFY2(parted.isEmpty(), qPrintable(parted));                                   \
    } while (false)

// The program as the user meets it: the main window and its save prompt,
// whose start-up timer brings up the open dialog. The dialog is answered by
// typing the path of a TShips.txt into its file-name box and pressing Enter.
// Failures of actions are collected instead of shown in a modal box.
struct Bench {
    Bench()
    {
        vt::ui::setFailureHandler([this](const std::exception& e) { failures.push_back(e.what()); });
        form.setPrompt(&prompt);
    }
    ~Bench() { vt::ui::setFailureHandler(nullptr); }

    std::string ships() const { return dir.file("TShips.txt"); }
    std::string backup() const { return dir.file("TShips.txt.old"); }

    // Writes `bytes` as TShips.txt, shows the window and opens the file
    // through the start-up dialog; true once the dialog has closed and the
    // main window is active again.
    [[nodiscard]] bool openAtStartUp(const std::string& bytes)
    {
        vt::test::writeBytes(ships(), bytes);
        const QString path = QString::fromStdString(ships());
        QFileDialog* dialog = form.OpenDialog1;
        bool answered = false;
        // The dialog runs its own event loop; it is answered from inside it.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
            if (answered || !dialog->isVisible())
                return;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                answered = true;
                dialog->reject();
                return;
            }
            // Typed only once the dialog has the keyboard, as a person would:
            // till then the dialog may write the name of a file it selects
            // into the box, over what was typed.
            if (QApplication::focusWidget() != name) {
                activate(dialog);
                return;
            }
            answered = true;
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        poll.start();
        form.show();
        return QTest::qWaitFor([&] { return answered && !form.fileDialogOpen(); }, 20000)
            && activate(&form);
    }

    // What a window manager does when a window is shown or another one
    // closes; the offscreen platform has none.
    static bool activate(QWidget* window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        vt::test::pressKey(key, modifiers);
    }
    void type(const QString& text) { vt::test::typeText(text); }
    QPoint current() const { return form.StringGrid1->currentCell(); }

    enum class Answer { EnterKey, Click };
    // File > "Сохранить", then "Да" in the prompt; true once the prompt has
    // gone and the main window is active again.
    [[nodiscard]] bool saveWithYes(Answer answer)
    {
        form.N3->trigger();
        if (!QTest::qWaitForWindowActive(&prompt))
            return false;
        if (answer == Answer::EnterKey)
            QTest::keyClick(prompt.focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(prompt.OKBtn, Qt::LeftButton);
        return !prompt.isVisible() && activate(&form);
    }

    vt::test::TempDir dir;
    std::vector<std::string> failures;
    TForm1 form;
    TOKBottomDlg prompt{form};
};

}  // namespace

class LargeTablesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lastOfManyRowsEditedAndSaved();
    void megabyteFieldComesBackWhole();
    void everyFieldByteSurvivesSaveAndEdit();
};

void LargeTablesTest::initTestCase()
{
    // The file dialog keeps its history in the settings; the test's own, so
    // that the user's are left alone.
    QStandardPaths::setTestModeEnabled(true);
}

void LargeTablesTest::lastOfManyRowsEditedAndSaved()
{
    constexpr int kRows = 200000;
    constexpr int kFields = 10;
    // Ten fields a line, some of them Cyrillic; the last field of the last
    // line is kept apart, as that is the one to be edited.
    std::string head;
    head.reserve(std::size_t{kRows} * 64);
    for (int row = 0; row < kRows; ++row) {
        const std::string n = std::to_string(row);
        head += n + ";\xCA\xEE\xF0\xE0\xE1\xEB\xFC " + n + ";" + std::to_string(row % 7 * 100) + ";;"
              + "\xD9\xE8\xF2;-1;0.5;x" + n + ";\x88;";
        if (row + 1 < kRows)
            head += "end;\r\n";
    }
    const std::string original = head + "end;\r\n";

    Bench b;
    QVERIFY(b.openAtStartUp(original));
    QCOMPARE(b.form.table().RowCount(), kRows + 1);
    QCOMPARE(b.form.table().ColCount(), kFields);
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);

    b.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(b.current(), QPoint(kFields - 1, kRows));
    b.type(QString::fromUtf8("Щит-7"));
    QVERIFY(b.form.StringGrid1->editorOpen());

    QVERIFY(b.saveWithYes(Bench::Answer::EnterKey));
    QCOMPARE(b.failures, std::vector<std::string>{});
    COMPARE_BYTES(vt::test::readBytes(b.ships()), head + "\xD9\xE8\xF2-7;\r\n");
    COMPARE_BYTES(vt::test::readBytes(b.backup()), original);
    // The load after the save closed the editor; back in the main window,
    // the keys go to the grid again.
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);
}

void LargeTablesTest::megabyteFieldComesBackWhole()
{
    const std::string alphabet = fieldBytes();
    std::string big;
    big.reserve(1 << 20);
    for (std::size_t i = 0; big.size() < (1 << 20); ++i)
        big.push_back(alphabet[(i * 7) % alphabet.size()]);
    const std::string rest = "2;short;x;\r\n3;;end;\r\n";
    const std::string original = "id;" + big + ";\xCA\xEE\xF0;\r\n" + rest;

    Bench b;
    QVERIFY(b.openAtStartUp(original));
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);
    QCOMPARE(b.current(), QPoint(0, 1));

    // A cell beside the big one.
    b.key(Qt::Key_Down);
    b.key(Qt::Key_Right);
    b.key(Qt::Key_Right);
    QCOMPARE(b.current(), QPoint(2, 2));
    b.key(Qt::Key_F2);
    b.type("yz");
    b.key(Qt::Key_Return);
    QVERIFY(!b.form.StringGrid1->editorOpen());
    QVERIFY(b.saveWithYes(Bench::Answer::Click));
    QCOMPARE(b.failures, std::vector<std::string>{});
    const std::string saved = "id;" + big + ";\xCA\xEE\xF0;\r\n2;short;xyz;\r\n3;;end;\r\n";
    COMPARE_BYTES(vt::test::readBytes(b.ships()), saved);
    COMPARE_BYTES(vt::test::readBytes(b.backup()), original);
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);

    // The big field itself in the editor: one character added at its end.
    b.key(Qt::Key_Home, Qt::ControlModifier);
    b.key(Qt::Key_Right);
    QCOMPARE(b.current(), QPoint(1, 1));
    b.key(Qt::Key_F2);
    QVERIFY(b.form.StringGrid1->editorOpen());
    QCOMPARE(b.form.StringGrid1->editor()->text().size(), qsizetype{1} << 20);
    b.type("!");
    b.key(Qt::Key_Return);
    QVERIFY(b.saveWithYes(Bench::Answer::EnterKey));
    QCOMPARE(b.failures, std::vector<std::string>{});
    COMPARE_BYTES(vt::test::readBytes(b.ships()),
                  "id;" + big + "!;\xCA\xEE\xF0;\r\n2;short;xyz;\r\n3;;end;\r\n");
    COMPARE_BYTES(vt::test::readBytes(b.backup()), original);
}

void LargeTablesTest::everyFieldByteSurvivesSaveAndEdit()
{
    // The bytes spread seven to a field over six rows of six fields; the last
    // row's first field holds all of them at once.
    const std::string all = fieldBytes();
    QCOMPARE(all.size(), std::size_t{252});
    std::string rows;
    for (std::size_t at = 0; at < all.size(); at += 7) {
        rows += all.substr(at, 7) + ";";
        if ((at / 7) % 6 == 5)
            rows += "\r\n";
    }
    const std::string lastRest = ";a;b;c;d;e;\r\n";
    const std::string original = rows + all + lastRest;

    Bench b;
    QVERIFY(b.openAtStartUp(original));
    QCOMPARE(b.form.table().RowCount(), 8);
    QCOMPARE(b.form.table().ColCount(), 6);
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);

    // Saved untouched, it comes back as it was.
    QVERIFY(b.saveWithYes(Bench::Answer::EnterKey));
    QCOMPARE(b.failures, std::vector<std::string>{});
    COMPARE_BYTES(vt::test::readBytes(b.ships()), original);
    COMPARE_BYTES(vt::test::readBytes(b.backup()), original);
    QTRY_COMPARE(b.focus(), b.form.StringGrid1);

    // One character added at the end of the field that holds every byte.
    b.key(Qt::Key_End, Qt::ControlModifier);
    b.key(Qt::Key_Home);
    QCOMPARE(b.current(), QPoint(0, 7));
    b.key(Qt::Key_F2);
    b.type("q");
    b.key(Qt::Key_Return);
    QCOMPARE(std::string(b.form.table().Cells(0, 7)), all + "q");
    QVERIFY(b.saveWithYes(Bench::Answer::Click));
    QCOMPARE(b.failures, std::vector<std::string>{});
    COMPARE_BYTES(vt::test::readBytes(b.ships()), rows + all + "q" + lastRest);
    COMPARE_BYTES(vt::test::readBytes(b.backup()), original);
}

QTEST_MAIN(LargeTablesTest)
#include "large_tables_test.moc"
