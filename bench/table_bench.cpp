// Loads and saves of a large type table against what the hardware allows:
// reading the file and counting its ';' for a load, writing the same bytes
// (and making them durable, as a save does) for a save. Then the memory of a
// load, each in a fresh process of its own: the peak while loading and what
// stays resident after, for the large table and for files of odd shapes, and
// the time to read a screenful of cells far into each. Ends with one
// `name value` line per figure for scripts.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_table.h"
#include "table/file_io.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "time_recorder.h"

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

// The largest resident size this process has had.
long peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

constexpr const char* kMeasureLoad = "--measure-load";

// Run as `table_bench --measure-load FILE` in a process of its own: loads the
// file with ReadTableCR and prints the peak growth of the resident size while
// loading, the growth that stays, and the microseconds that reading a
// screenful of cells (the header and 50 rows of 20 columns, at the far end
// of the table) takes.
int measureLoad(const char* path)
{
    const long before = residentBytes();
    vt::CellTable table;
    vt::ReadTableCR(table, path);
    const long after = residentBytes();
    const long peak = peakResidentBytes();

    const int firstRow = std::max(1, table.RowCount() - 50);
    const int firstCol = std::max(0, table.ColCount() - 20);
    constexpr int kScreens = 200;
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int screen = 0; screen < kScreens; ++screen) {
        for (int col = firstCol; col < firstCol + 20; ++col) {
            bytes += table.Cells(col, 0).size();
            for (int row = firstRow; row < firstRow + 50; ++row)
                bytes += table.Cells(col, row).size();
        }
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(bytes);
    std::printf("%ld %ld %.2f\n", peak - before, after - before, took.count() / kScreens);
    return 0;
}

struct LoadMemory {
    double peakVsFile = 0;
    double residentVsFile = 0;
    double screenMicros = 0;
};

// Runs measureLoad on `path` in a fresh process, whose heap nothing else
// has used, and reads what it prints.
LoadMemory measureInChild(const std::string& path, std::size_t fileSize)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        ::execl("/proc/self/exe", "table_bench", kMeasureLoad, path.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    long peak = 0, resident = 0;
    LoadMemory memory;
    if (std::sscanf(out.c_str(), "%ld %ld %lf", &peak, &resident, &memory.screenMicros) != 3)
        return {};
    memory.peakVsFile = static_cast<double>(peak) / static_cast<double>(fileSize);
    memory.residentVsFile = static_cast<double>(resident) / static_cast<double>(fileSize);
    return memory;
}

// A file of `size` bytes that repeat `unit`, then `tail`, written in pieces.
std::size_t writeRepeated(const std::string& path, std::string_view unit, std::size_t size,
                          std::string_view tail)
{
    std::string piece;
    while (piece.size() < (1u << 20))
        piece.append(unit);
    std::size_t written = 0;
    vt::replaceFile(path, [&](const auto& put) {
        for (; written + piece.size() <= size; written += piece.size())
            put(piece);
        for (; written + unit.size() <= size; written += unit.size())
            put(unit);
        put(tail);
    });
    return written + tail.size();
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

// The same save into a file with a second name, which is written in place:
// the recovery file of both texts is written and synced first.
void BM_WriteTableInPlace(benchmark::State& state)
{
    vt::CellTable table;
    vt::ReadTableCR(table, g_file);
    const std::string out = g_dir + "TLaser.txt";
    vt::WriteTable(table, out, out + ".old", false);
    ::link(out.c_str(), (g_dir + "TLaser-link.txt").c_str());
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
BENCHMARK(BM_WriteTableInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kMeasureLoad) == 0)
        return measureLoad(argv[2]);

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

    // Files of odd shapes, each where the old layout paid most for its bytes.
    struct OddFile {
        const char* name;
        std::string_view unit;
        std::size_t size;
        std::string_view tail;
    };
    const OddFile oddFiles[] = {
        {"lf_only", "\n", 20u << 20, ""},                   // 20 MB of empty lines
        {"short_rows", "a;\r\n", 20u << 20, ""},            // rows of one short field
        {"semicolons", ";", 20u << 20, "\r\n"},             // one line of empty fields
        {"one_field", "xxxxxxxxxxxxxxxx", 100u << 20, ";\r\n"},  // one field of 100 MB
    };
    std::map<std::string, LoadMemory> memory;
    memory["table"] = measureInChild(g_file, g_fileSize);
    for (const OddFile& odd : oddFiles) {
        const std::string path = g_dir + odd.name + ".txt";
        const std::size_t size = writeRepeated(path, odd.unit, odd.size, odd.tail);
        memory[odd.name] = measureInChild(path, size);
        std::filesystem::remove(path);
    }

    benchmark::Initialize(&argc, argv);
    vt::bench::TimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);

    auto& s = recorder.byBenchmark;
    const double mb = static_cast<double>(g_fileSize) / 1e6;
    std::printf("\ntable: %d lines x %d fields, %.1f MB\n", kLines, kFields, mb);
    for (const auto& [name, secs] : s)
        std::printf("%-18s %8.1f ms %8.0f MB/s\n", name.c_str(), secs * 1e3, mb / secs);
    std::printf("\n%-12s %14s %18s %16s\n", "load of", "peak x file", "resident x file",
                "screenful (us)");
    for (const auto& [name, m] : memory)
        std::printf("%-12s %14.2f %18.2f %16.1f\n", name.c_str(), m.peakVsFile, m.residentVsFile,
                    m.screenMicros);
    std::printf("\n");
    if (s.count("BM_FloorRead") && s.count("BM_FloorWrite")) {
        std::printf("count_columns_vs_floor %.2f\n", s["BM_CountColumns"] / s["BM_FloorRead"]);
        std::printf("load_cr_vs_floor %.2f\n", s["BM_ReadTableCR"] / s["BM_FloorRead"]);
        std::printf("load_lf_vs_floor %.2f\n", s["BM_ReadTableLF"] / s["BM_FloorRead"]);
        std::printf("write_vs_floor %.2f\n", s["BM_WriteTable"] / s["BM_FloorWrite"]);
        std::printf("write_in_place_vs_floor %.2f\n", s["BM_WriteTableInPlace"] / s["BM_FloorWrite"]);
    }
    std::printf("peak_vs_file_table %.2f\n", memory["table"].peakVsFile);
    std::printf("peak_vs_file_lf_only %.2f\n", memory["lf_only"].peakVsFile);
    std::printf("peak_vs_file_short_rows %.2f\n", memory["short_rows"].peakVsFile);
    std::printf("peak_vs_file_semicolons %.2f\n", memory["semicolons"].peakVsFile);
    std::printf("peak_vs_file_one_field %.2f\n", memory["one_field"].peakVsFile);
    std::printf("memory_vs_file %.2f\n", memory["table"].residentVsFile);
    return 0;
}
