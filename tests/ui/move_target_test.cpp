/*
 * Checks moveTarget as a plain calculation: a key, its modifiers, the current cell, the table size
 * and the page height go in, and an optional cell comes out. Moves that must give a cell are rows
 * of a data table, and one test body runs once for each row. Keys that must give no cell are
 * checked separately, because an empty result differs from a cell that stays where it was.
 */
#include <QTest>

#include "ui/grid/move_target.h"

using vt::ui::moveTarget;

// Where each movement key takes the current cell, with no grid: in a table of
// 5 columns and 100 shown rows, a page of 10 rows, unless a row says else.
class MoveTargetTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with moves() by the _data suffix, so the two must be renamed
    // together.
    void moves_data();
    void moves();
    void otherKeysGoNowhere();
};

void MoveTargetTest::moves_data()
{
    // Names and types here must match the QFETCH calls in moves(), and their order must match the
    // values streamed in the row lambda. Points are (column, row), counted from 0.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QSize>("cells");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("to");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const QSize table(5, 100);
    // The expected cell comes before the size and page so that those two can be left out; it is
    // still streamed last, as the columns are declared.
    auto row = [&](const char* name, int key, Qt::KeyboardModifiers modifiers, QPoint from,
                   QPoint to, QSize cells = QSize(5, 100), int page = 10) {
        QTest::newRow(name) << key << modifiers << from << cells << page << to;
    };
    row("up", Qt::Key_Up, none, {2, 50}, {2, 49});
    row("up stops at the first row", Qt::Key_Up, none, {2, 0}, {2, 0});
    row("down", Qt::Key_Down, none, {2, 50}, {2, 51});
    row("down stops at the last row", Qt::Key_Down, none, {2, 99}, {2, 99});
    row("left", Qt::Key_Left, none, {2, 50}, {1, 50});
    row("left stops at the first column", Qt::Key_Left, none, {0, 50}, {0, 50});
    row("right", Qt::Key_Right, none, {2, 50}, {3, 50});
    row("right stops at the last column", Qt::Key_Right, none, {4, 50}, {4, 50});
    row("home: first column of the row", Qt::Key_Home, none, {3, 50}, {0, 50});
    row("end: last column of the row", Qt::Key_End, none, {1, 50}, {4, 50});
    row("page down", Qt::Key_PageDown, none, {2, 50}, {2, 60});
    // 95 + 10 would be 105, so the move is cut to 99, the last of 100 rows; likewise 5 - 10 below
    // becomes 0.
    row("page down stops at the last row", Qt::Key_PageDown, none, {2, 95}, {2, 99});
    row("page up", Qt::Key_PageUp, none, {2, 50}, {2, 40});
    row("page up stops at the first row", Qt::Key_PageUp, none, {2, 5}, {2, 0});
    row("page of one row", Qt::Key_PageDown, none, {2, 50}, {2, 51}, table, 1);
    row("shift moves as the key alone", Qt::Key_Down, shift, {2, 50}, {2, 51});
    row("ctrl+up: first row", Qt::Key_Up, ctrl, {2, 50}, {2, 0});
    row("ctrl+down: last row", Qt::Key_Down, ctrl, {2, 50}, {2, 99});
    row("ctrl+left: first column", Qt::Key_Left, ctrl, {2, 50}, {0, 50});
    row("ctrl+right: last column", Qt::Key_Right, ctrl, {2, 50}, {4, 50});
    row("ctrl+home: first cell", Qt::Key_Home, ctrl, {3, 50}, {0, 0});
    row("ctrl+end: last cell", Qt::Key_End, ctrl, {1, 50}, {4, 99});
    row("ctrl+shift+end: last cell", Qt::Key_End, ctrlShift, {1, 50}, {4, 99});
    row("one row, one column: nowhere to go", Qt::Key_Down, none, {0, 0}, {0, 0}, QSize(1, 1));
    // The last cell is one less than each size: column 10000 - 1, row 2000000 - 1.
    row("a row past a large window", Qt::Key_End, ctrl, {0, 0}, {9999, 1999999}, QSize(10000, 2000000));
}

void MoveTargetTest::moves()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, from);
    QFETCH(QSize, cells);
    QFETCH(int, page);
    QFETCH(QPoint, to);
    const std::optional<QPoint> target = moveTarget(key, modifiers, from, cells, page);
    // A move stopped at an edge must still return a cell. QVERIFY leaves the function on failure,
    // so an empty result is not dereferenced below.
    QVERIFY(target.has_value());
    QCOMPARE(*target, to);
}

void MoveTargetTest::otherKeysGoNowhere()
{
    // Tab and Shift+Tab leave the grid; Ctrl with the page keys does nothing.
    const QPoint from(2, 50);
    const QSize cells(5, 100);
    // The starting cell is away from every edge, so an empty result here comes from the key and
    // modifiers.
    QVERIFY(!moveTarget(Qt::Key_Tab, {}, from, cells, 10));
    QVERIFY(!moveTarget(Qt::Key_Backtab, {}, from, cells, 10));
    QVERIFY(!moveTarget(Qt::Key_PageDown, Qt::ControlModifier, from, cells, 10));
    QVERIFY(!moveTarget(Qt::Key_PageUp, Qt::ControlModifier, from, cells, 10));
    QVERIFY(!moveTarget(Qt::Key_A, {}, from, cells, 10));
}

// No application object is created, as the test passes only plain values and opens no widget.
QTEST_APPLESS_MAIN(MoveTargetTest)
#include "move_target_test.moc"
