// The program's own memory when it opens a table: the main window, offscreen,
// opens a file of its types folder as the open dialog would (the workspace
// reads it and the grid's model shows it) and paints its first screen. Each
// figure is the peak resident memory of that open over the window's memory
// before it, divided by the file's size, for a typical table and for bytes
// that make very many columns or rows.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "process_memory.h"
#include "random_table.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/Unit1.h"

namespace {

struct Program {
    Program()
    {
        form.resize(1280, 800);
        form.show();
        settle();
    }
    void settle()
    {
        QCoreApplication::processEvents();
        form.StringGrid1->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    // Opens `bytes` as the folder's TShips.txt; returns the peak over the
    // memory before, in bytes, and the seconds the open took.
    std::pair<std::size_t, double> open(const std::string& bytes)
    {
        const std::string path = folder + "/TShips.txt";
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                     static_cast<std::streamsize>(bytes.size()));
        }
        const vt::bench::MemoryPeak memory;
        const auto start = std::chrono::steady_clock::now();
        form.workspace().open(path);
        settle();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::size_t peak = memory.bytes();
        // Back to an empty table, so that the next open starts from the same memory.
        std::filesystem::remove(path);
        form.workspace().open(path);
        settle();
        return {peak, seconds};
    }

    std::string folder = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "vt-program-bench-XXXXXX").string();
        std::string name = dir;
        return std::string(mkdtemp(name.data()));
    }();
    vt::ui::TForm1 form;
};

Program& program()
{
    static Program* shown = new Program;
    return *shown;
}

std::map<std::string, double> peaks;

// Each open starts from the same memory: the window showing an empty table.
void openFile(benchmark::State& state, const char* name, const std::string& bytes)
{
    for (auto _ : state) {
        const auto [peak, seconds] = program().open(bytes);
        state.SetIterationTime(seconds);
        peaks[name] = static_cast<double>(peak) / static_cast<double>(bytes.size());
    }
}

void BM_OpenTypicalTable(benchmark::State& state)
{
    // 200,000 rows of 60 fields, about 76 MB.
    static const std::string bytes = vt::bench::randomTable({});
    openFile(state, "table", bytes);
}

void BM_OpenOneLineOfSemicolons(benchmark::State& state)
{
    openFile(state, "semicolons", std::string(std::size_t{100} << 20, ';'));
}

void BM_OpenBareLineFeeds(benchmark::State& state)
{
    openFile(state, "lf_only", std::string(std::size_t{100} << 20, '\n'));
}

// Rows of one short field: 100 MB of "a;" lines, 25 million rows.
void BM_OpenShortRows(benchmark::State& state)
{
    std::string bytes;
    bytes.reserve(std::size_t{100} << 20);
    while (bytes.size() + 4 <= (std::size_t{100} << 20))
        bytes.append("a;\r\n");
    openFile(state, "short_rows", bytes);
}

void BM_OpenOneHugeField(benchmark::State& state)
{
    openFile(state, "one_field", std::string(std::size_t{100} << 20, 'x'));
}

BENCHMARK(BM_OpenTypicalTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OpenOneLineOfSemicolons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OpenBareLineFeeds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OpenShortRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OpenOneHugeField)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    program();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [name, peak] : peaks)
        std::printf("program_peak_vs_file_%s %.2f\n", name.c_str(), peak);
    std::filesystem::remove_all(program().folder);
    benchmark::Shutdown();
    return 0;
}
