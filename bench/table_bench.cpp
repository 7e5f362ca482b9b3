// Loads and saves of a large type table against what the hardware allows:
// reading the file and counting its ';' for a load, writing the same bytes
// (and making them durable, as a save does) for a save. Ends with one
// `name value` line per figure for scripts.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "table/cell_table.h"
#include "table/file_io.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

namespace {

constexpr int kLines = 200'000;
constexpr int kFields = 60;

std::string g_dir;
std::string g_file;
std::size_t g_fileSize = 0;

// About 50 MB: 200,000 lines of 60 fields of varying length, some empty,
// some Windows-1251 Cyrillic.
std::string makeTable()
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(0, 7);
    std::uniform_int_distribution<int> byte(0, 61);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789.-\xc0\xc1\xc2\xc3\xe0\xe1\xe2\xe3\xee\xef\xf0\xf1\xf2\xf3_ ABCDEFGH";
    std::string text;
    text.reserve(52u << 20);
    for (int line = 0; line < kLines; ++line) {
        for (int field = 0; field < kFields; ++field) {
            const int n = field == 0 ? 6 : length(random);
            for (int i = 0; i < n; ++i)
                text.push_back(alphabet[byte(random)]);
            text.push_back(';');
        }
        text.append("\r\n");
    }
    return text;
}

long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

void BM_FloorRead(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream in(g_file, std::ios::binary);
        std::string bytes(g_fileSize, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), ';'));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_fileSize));
}

void BM_CountColumns(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(vt::CountColumns(g_file));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_fileSize));
}

template <void (*Load)(vt::CellTable&, const std::string&)>
void BM_Load(benchmark::State& state)
{
    for (auto _ : state) {
        vt::CellTable table;
        Load(table, g_file);
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_fileSize));
}

void BM_FloorWrite(benchmark::State& state)
{
    std::string bytes = *vt::readWholeFile(g_file);
    const std::string out = g_dir + "floor.txt";
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_fileSize));
}

void BM_WriteTable(benchmark::State& state)
{
    vt::CellTable table;
    vt::ReadTableCR(table, g_file);
    const std::string out = g_dir + "TShips.txt";
    for (auto _ : state)
        vt::WriteTable(table, out, out + ".old", false);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_fileSize));
}

BENCHMARK(BM_FloorRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Load, vt::ReadTableCR)->Name("BM_ReadTableCR")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Load, vt::ReadTableLF)->Name("BM_ReadTableLF")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the real time per iteration of every run, by name.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vt-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    g_dir = pattern + "/";
    g_file = g_dir + "TShips.txt";
    {
        const std::string text = makeTable();
        g_fileSize = text.size();
        vt::replaceFile(g_file, text);
    }

    // Memory first, in a heap that nothing else has used yet.
    const long before = residentBytes();
    double memoryRatio = 0;
    {
        vt::CellTable table;
        vt::ReadTableCR(table, g_file);
        memoryRatio = static_cast<double>(residentBytes() - before) / static_cast<double>(g_fileSize);
    }

    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);

    auto& s = recorder.seconds;
    const double mb = static_cast<double>(g_fileSize) / 1e6;
    std::printf("\ntable: %d lines x %d fields, %.1f MB\n", kLines, kFields, mb);
    for (const auto& [name, secs] : s)
        std::printf("%-18s %8.1f ms %8.0f MB/s\n", name.c_str(), secs * 1e3, mb / secs);
    std::printf("loaded table resident memory: %.2f x the file\n\n", memoryRatio);
    if (s.count("BM_FloorRead") && s.count("BM_FloorWrite")) {
        std::printf("count_columns_vs_floor %.2f\n", s["BM_CountColumns"] / s["BM_FloorRead"]);
        std::printf("load_cr_vs_floor %.2f\n", s["BM_ReadTableCR"] / s["BM_FloorRead"]);
        std::printf("load_lf_vs_floor %.2f\n", s["BM_ReadTableLF"] / s["BM_FloorRead"]);
        std::printf("write_vs_floor %.2f\n", s["BM_WriteTable"] / s["BM_FloorWrite"]);
    }
    std::printf("memory_vs_file %.2f\n", memoryRatio);
    return 0;
}
