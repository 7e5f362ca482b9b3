// The commands that change many cells at once, on a shown grid over a table
// of 200,000 rows and 60 columns (about 76 MB), run through the code the
// window runs: the grid's commands and the clipboard, the find bar's replace
// all, the table's edits and their undo history, the grid's model and view.
// Each run starts from the loaded table, so that every one changes the same
// cells. Closing lines print the figures in seconds, the peak memory of a
// replace all of 4 million cells over the table's size, that of a paste of
// 1.9 million cells over the clipboard's text, and the bulk figures over the
// time it takes to touch the table's text once (BM_TouchTable).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>

#include "process_memory.h"
#include "random_table.h"
#include "table/cell_table.h"
#include "table/table_reader.h"
#include "time_recorder.h"
#include "ui/common/long_work.h"
#include "ui/find/grid_search.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/string_grid.h"

namespace {

constexpr int kLines = 200'000;
constexpr int kFields = 60;

// Every third field begins with "q" (4 million of them); no other holds a "q".
const std::string& tableText()
{
    static const std::string text = vt::bench::randomTable(
        {.lines = kLines, .fields = kFields, .letters = "abcdefghijklmnoprstuvwxyz0123456789", .everyThirdStartsWith = 'q'});
    return text;
}

// 100,000 rows of 10 cells, as a spreadsheet puts them on the clipboard.
const QString& pastedRows()
{
    static const QString text = [] {
        std::string bytes;
        for (int row = 0; row < 100'000; ++row) {
            for (int col = 0; col < 10; ++col) {
                bytes += "cell" + std::to_string(row % 997) + "x" + std::to_string(col);
                bytes.push_back(col == 9 ? '\n' : '\t');
            }
        }
        return QString::fromLatin1(bytes);
    }();
    return text;
}

// A shown grid of the main window's size over its own table, with the
// commands of its context menu.
struct Screen {
    Screen()
    {
        grid = new vt::ui::StringGrid(edits, &window);
        commands = new vt::ui::GridCommands(*grid, grid);
        grid->setGeometry(8, 32, 1260, 700);
        window.resize(1280, 760);
        window.show();
        grid->setFocus();
    }
    void load()
    {
        vt::LoadTableCR(table, tableText());
        edits.loaded();
        paint();
    }
    // Paints what changed now, as the event loop would after the command.
    void paint()
    {
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
    }

    vt::CellTable table;
    vt::TableEdits edits{table};
    QWidget window;
    vt::ui::StringGrid* grid = nullptr;
    vt::ui::GridCommands* commands = nullptr;
};

Screen& screen()
{
    static Screen* shown = new Screen;
    return *shown;
}

const QRect kCopied(0, 1, 19, 100'000);  // 1.9 million cells, about 17 MB

void BM_Paste100kRows(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        QGuiApplication::clipboard()->setText(pastedRows());
        s.grid->goToCell(0, 1);
        state.ResumeTiming();
        s.commands->paste();
        s.paint();
    }
}

void BM_Copy17MB(benchmark::State& state)
{
    Screen& s = screen();
    s.load();
    for (auto _ : state) {
        s.grid->selectRange(kCopied);
        s.commands->copy();
    }
}

void pasteCopiedAt100001(Screen& s)
{
    s.load();
    s.grid->selectRange(kCopied);
    s.commands->copy();
    s.grid->goToCell(20, 100'001);
}

double pastePeak = 0;

void BM_Paste2MCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        pasteCopiedAt100001(s);
        const vt::bench::MemoryPeak memory;
        state.ResumeTiming();
        s.commands->paste();
        s.paint();
        state.PauseTiming();
        // Over the clipboard's text, as many characters as the cells' bytes
        // with their tabs and line ends.
        pastePeak = static_cast<double>(memory.bytes())
                    / static_cast<double>(QGuiApplication::clipboard()->text().size());
        state.ResumeTiming();
    }
}

void BM_UndoPaste2MCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        pasteCopiedAt100001(s);
        s.commands->paste();
        s.paint();
        state.ResumeTiming();
        s.edits.undo();
        s.paint();
    }
}

void BM_RedoPaste2MCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        pasteCopiedAt100001(s);
        s.commands->paste();
        s.edits.undo();
        s.paint();
        state.ResumeTiming();
        s.edits.redo();
        s.paint();
    }
}

const vt::ui::SearchQuery kQ{QStringLiteral("q"), {}};

// The text of the cells that replacing "q" by "QQ" changes, as they read
// after it: every field that begins with "q", one byte longer.
std::size_t replacedCellsText()
{
    std::size_t bytes = 0;
    const std::string& text = tableText();
    bool fieldStart = true;
    std::size_t field = 0;
    bool replaced = false;
    for (const char c : text) {
        if (c == ';') {
            if (replaced)
                bytes += field + 1;
            fieldStart = true;
            field = 0;
            replaced = false;
        } else if (c != '\r' && c != '\n') {
            if (fieldStart)
                replaced = c == 'q';
            fieldStart = false;
            ++field;
        }
    }
    return bytes;
}

double replaceAllPeak = 0;

void BM_ReplaceAll4MCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        const vt::bench::MemoryPeak memory;
        state.ResumeTiming();
        // With the progress box the find bar shows past half a second.
        vt::ui::StepProgress progress(s.grid->window(), QStringLiteral("Замена всех"));
        const vt::ui::SearchOutcome outcome =
            vt::ui::replaceAllInGrid(*s.grid, kQ, QStringLiteral("QQ"), [&progress] { progress.step(); });
        s.paint();
        state.PauseTiming();
        replaceAllPeak = static_cast<double>(memory.bytes()) / static_cast<double>(tableText().size());
        if (outcome.message != QStringLiteral("Заменено ячеек: 4000000."))
            state.SkipWithError(qPrintable(outcome.message));
        state.ResumeTiming();
    }
}

// The same cells through a regular expression with a group: "q…" becomes
// "Q…", the rest of each cell brought back by $1.
const vt::ui::SearchQuery kQGroup{QStringLiteral("^q(\\w*)"), {false, false, true}};

void BM_RegexReplaceAll4MCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        state.ResumeTiming();
        vt::ui::StepProgress progress(s.grid->window(), QStringLiteral("Замена всех"));
        const vt::ui::SearchOutcome outcome =
            vt::ui::replaceAllInGrid(*s.grid, kQGroup, QStringLiteral("Q$1"), [&progress] { progress.step(); });
        s.paint();
        state.PauseTiming();
        if (outcome.message != QStringLiteral("Заменено ячеек: 4000000."))
            state.SkipWithError(qPrintable(outcome.message));
        state.ResumeTiming();
    }
}

void BM_UndoReplaceAll4MCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        vt::ui::replaceAllInGrid(*s.grid, kQ, QStringLiteral("QQ"));
        s.paint();
        state.ResumeTiming();
        s.edits.undo();
        s.paint();
    }
}

// 200,000 cells: one column in three of 10,000 rows.
void BM_ReplaceAll200kCells(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        s.table.SetRowCount(10'001);
        s.paint();
        state.ResumeTiming();
        vt::ui::replaceAllInGrid(*s.grid, kQ, QStringLiteral("QQ"));
        s.paint();
    }
}

void BM_ClearAndCut100kRows(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        s.grid->selectRange(kCopied);
        state.ResumeTiming();
        s.commands->cut();
        s.paint();
    }
}

// Ctrl+A, Delete and Ctrl+Z: every cell of every row, 12 million, cleared
// and brought back.
void BM_ClearAllAndUndo(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        state.ResumeTiming();
        s.commands->selectAll();
        s.commands->clear();
        s.paint();
        s.edits.undo();
        s.paint();
    }
}

void BM_DeleteAndRestore100kRows(benchmark::State& state)
{
    Screen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.load();
        s.grid->selectRange(kCopied);
        state.ResumeTiming();
        s.commands->deleteRows();
        s.paint();
        s.edits.undo();
        s.paint();
        s.edits.redo();
        s.paint();
    }
}

// What any bulk command costs at least on this machine: the table's text
// copied once and its fields counted. The bulk figures are printed over it,
// so that they tell the work done per byte, whatever the machine.
void BM_TouchTable(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string copy = tableText();
        benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), ';'));
    }
}

#define EDIT_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)

BENCHMARK(BM_TouchTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
EDIT_BENCHMARK(BM_Paste100kRows);
EDIT_BENCHMARK(BM_Copy17MB);
EDIT_BENCHMARK(BM_Paste2MCells);
EDIT_BENCHMARK(BM_UndoPaste2MCells);
EDIT_BENCHMARK(BM_RedoPaste2MCells);
EDIT_BENCHMARK(BM_ReplaceAll4MCells);
EDIT_BENCHMARK(BM_RegexReplaceAll4MCells);
EDIT_BENCHMARK(BM_UndoReplaceAll4MCells);
EDIT_BENCHMARK(BM_ReplaceAll200kCells);
EDIT_BENCHMARK(BM_ClearAndCut100kRows);
EDIT_BENCHMARK(BM_ClearAllAndUndo);
EDIT_BENCHMARK(BM_DeleteAndRestore100kRows);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tableText();
    benchmark::Initialize(&argc, argv);
    vt::bench::TimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const auto figure = [&](const char* name, const char* benchmark) {
        if (recorder.byBenchmark.count(benchmark) != 0)
            std::printf("%s %.3f\n", name, recorder.byBenchmark[benchmark]);
    };
    figure("paste_100k_rows_s", "BM_Paste100kRows");
    figure("paste_2m_cells_s", "BM_Paste2MCells");
    figure("replace_all_4m_cells_s", "BM_ReplaceAll4MCells");
    figure("regex_replace_all_4m_cells_s", "BM_RegexReplaceAll4MCells");
    figure("copy_17mb_s", "BM_Copy17MB");
    figure("undo_paste_2m_cells_s", "BM_UndoPaste2MCells");
    figure("clear_all_12m_cells_and_undo_s", "BM_ClearAllAndUndo");
    figure("undo_replace_all_4m_s", "BM_UndoReplaceAll4MCells");
    figure("touch_table_s", "BM_TouchTable");
    const auto overTouch = [&](const char* name, const char* benchmark, double target) {
        if (recorder.byBenchmark.count(benchmark) != 0 && recorder.byBenchmark.count("BM_TouchTable") != 0)
            std::printf("%s %.2f (target %.0f)\n", name,
                        recorder.byBenchmark[benchmark] / recorder.byBenchmark["BM_TouchTable"], target);
    };
    overTouch("replace_all_4m_vs_touch", "BM_ReplaceAll4MCells", 5);
    overTouch("regex_replace_all_4m_vs_touch", "BM_RegexReplaceAll4MCells", 8);
    overTouch("undo_replace_all_4m_vs_touch", "BM_UndoReplaceAll4MCells", 3);
    overTouch("paste_2m_cells_vs_touch", "BM_Paste2MCells", 3);
    overTouch("copy_17mb_vs_touch", "BM_Copy17MB", 1);
    if (recorder.byBenchmark.count("BM_ReplaceAll4MCells") != 0)
    {
        // The aim: no more than twice the changed cells' new text.
        const double target = 2.0 * static_cast<double>(replacedCellsText()) / static_cast<double>(tableText().size());
        std::printf("replace_all_4m_peak_vs_table %.2f (target %.2f)\n", replaceAllPeak, target);
    }
    if (recorder.byBenchmark.count("BM_Paste2MCells") != 0)
        std::printf("paste_2m_cells_peak_vs_text %.2f\n", pastePeak);
    benchmark::Shutdown();
    return 0;
}
