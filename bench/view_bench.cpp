// The grid on a table of 200,000 rows and 60 columns: what a user waits for
// when such a table is opened and shown, when the width box resets every
// column, when a row is added, when the view jumps to the end and back, and
// when a character is typed into a cell. Each view figure sits next to the
// bare table operation it wraps, so the view's own share can be read off.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>

#include "random_table.h"
#include "table/cell_table.h"
#include "table/table_reader.h"
#include "ui/grid/string_grid.h"

namespace {

constexpr int kLines = 200'000;
constexpr int kFields = 60;

const std::string& tableText()
{
    static const std::string text =
        vt::bench::randomTable({.lines = kLines, .fields = kFields, .shortest = 0, .longest = 6});
    return text;
}

// A shown grid of the main window's size over its own table.
struct Screen {
    Screen()
    {
        grid = new vt::ui::StringGrid(edits, &window);
        grid->setGeometry(8, 32, 1260, 700);
        window.resize(1280, 760);
        window.show();
        grid->setFocus();
        paint();
    }
    // Paints what changed now, as the event loop would after the action.
    void paint()
    {
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }

    vt::CellTable table;
    vt::TableEdits edits{table};
    QWidget window;
    vt::ui::StringGrid* grid = nullptr;
};

void BM_LoadTableOnly(benchmark::State& state)
{
    vt::CellTable table;
    for (auto _ : state)
        vt::LoadTableCR(table, tableText());
}

void BM_LoadAndShowFirstScreen(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        vt::LoadTableCR(screen.table, tableText());
        screen.paint();
    }
}

void BM_ApplyWidth(benchmark::State& state)
{
    Screen screen;
    vt::LoadTableCR(screen.table, tableText());
    screen.paint();
    int width = 90;
    for (auto _ : state) {
        width = width == 90 ? 110 : 90;
        screen.table.SetDefaultColWidth(width);
        screen.paint();
    }
}

void BM_AddAndRemoveRow(benchmark::State& state)
{
    Screen screen;
    vt::LoadTableCR(screen.table, tableText());
    screen.paint();
    for (auto _ : state) {
        screen.table.SetRowCount(screen.table.RowCount() + 1);
        screen.paint();
        screen.table.SetRowCount(screen.table.RowCount() - 1);
        screen.paint();
    }
}

void BM_JumpToEndAndBack(benchmark::State& state)
{
    Screen screen;
    vt::LoadTableCR(screen.table, tableText());
    screen.paint();
    for (auto _ : state) {
        screen.key(Qt::Key_End, Qt::ControlModifier);
        screen.paint();
        screen.key(Qt::Key_Home, Qt::ControlModifier);
        screen.paint();
    }
}

void BM_TypeIntoCell(benchmark::State& state)
{
    Screen screen;
    vt::LoadTableCR(screen.table, tableText());
    screen.key(Qt::Key_End, Qt::ControlModifier);
    screen.key(Qt::Key_F2, Qt::NoModifier);
    screen.paint();
    for (auto _ : state) {
        screen.key(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
        screen.paint();
        screen.key(Qt::Key_Backspace, Qt::NoModifier);
        screen.paint();
    }
}

BENCHMARK(BM_LoadTableOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAndShowFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyWidth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddAndRemoveRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JumpToEndAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeIntoCell)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tableText();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
