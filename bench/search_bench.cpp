// Find in the shown table and find in all tables, at their largest: a find
// next that goes through a table of 200,000 rows x 60 columns without a
// match, and a search of 100 MB of table files spread over the 47 names.
// Ends with one `name value` line per figure for scripts.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "table/cell_search.h"
#include "table/cell_table.h"
#include "table/file_io.h"
#include "table/row_text.h"
#include "table/table_reader.h"
#include "workspace/folder_search.h"
#include "workspace/type_catalogue.h"
#include "time_recorder.h"

namespace {

constexpr int kRows = 200'000;
constexpr int kCols = 60;
constexpr std::size_t kFolderBytes = 100'000'000;

// Found nowhere: the generated fields hold no '_'.
constexpr const char* kAbsent = "ss_laser_x";
// Put into one line in a thousand of the files, in mixed case.
constexpr const char* kPresent = "ss_laser_7";
constexpr const char* kPresentAsWritten = "SS_Laser_7";

vt::CellTable g_table;
vt::FolderSearchRequest g_request{vt::CellMatcher("", {}), {}, {}, vt::kFolderMatchCap};
std::string g_dir;
std::size_t g_tableBytes = 0;  // the shown table's file size

// Lines of 60 fields of 0 to 7 bytes (the first of 6), some empty, some
// Windows-1251 Cyrillic, ended by CR LF; every `presentEvery`th line (if not
// 0) holds kPresentAsWritten in one of its fields.
class TableText {
public:
    explicit TableText(unsigned seed) : random_(seed) {}

    void appendLine(std::string& text, bool withPresent)
    {
        const int presentField = withPresent ? field_(random_) : -1;
        for (int field = 0; field < kCols; ++field) {
            if (field == presentField)
                text.append(kPresentAsWritten);
            const int n = field == 0 ? 6 : length_(random_);
            for (int i = 0; i < n; ++i)
                text.push_back(kAlphabet[byte_(random_)]);
            text.push_back(';');
        }
        text.append("\r\n");
    }

private:
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyz0123456789.-\xc0\xc1\xc2\xc3\xe0\xe1\xe2\xe3\xee\xef\xf0\xf1\xf2\xf3 SLXABCDE";
    std::mt19937 random_;
    std::uniform_int_distribution<int> length_{0, 7};
    std::uniform_int_distribution<int> byte_{0, sizeof kAlphabet - 2};
    std::uniform_int_distribution<int> field_{0, kCols - 1};
};

void makeShownTable()
{
    TableText generator(42);
    std::string text;
    text.reserve(60u << 20);
    for (int row = 0; row < kRows; ++row)
        generator.appendLine(text, false);
    g_tableBytes = text.size();
    vt::LoadTableCR(g_table, text);
}

// The folder's tables take shares of 1 to 47 parts of the 100 MB, the later
// names the larger ones.
void makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vt-search-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::exit(1);
    g_dir = pattern + "/";
    const std::size_t parts = vt::kTypeCount * (vt::kTypeCount + 1) / 2;
    TableText generator(7);
    long line = 0;
    for (int table = 0; table < vt::kTypeCount; ++table) {
        const std::size_t size = kFolderBytes / parts * static_cast<std::size_t>(table + 1);
        std::string text;
        text.reserve(size + 1024);
        while (text.size() < size)
            generator.appendLine(text, ++line % 1000 == 0);
        const std::string path = g_dir + std::string(vt::kTypeCatalogue[table].name) + ".txt";
        vt::replaceFile(path, text);
        g_request.files[table] = path;
    }
}

void BM_FindNext(benchmark::State& state)
{
    const vt::CellMatcher matcher(kAbsent, {state.range(0) != 0, false});
    for (auto _ : state) {
        const vt::FindResult result = vt::findCell(g_table, matcher, {0, 1}, vt::FindDirection::Next);
        if (result.cell)
            state.SkipWithError("found a cell that should not match");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_tableBytes));
}

// The same, asked before each row whether to go on, as the find bar asks
// its progress box: a look at the clock, mostly.
void BM_FindNextAsked(benchmark::State& state)
{
    const vt::CellMatcher matcher(kAbsent, {false, false});
    const auto start = std::chrono::steady_clock::now();
    const vt::SearchGoOn goOn = [start] { return std::chrono::steady_clock::now() - start < std::chrono::hours(1); };
    for (auto _ : state) {
        const vt::FindResult result = vt::findCell(g_table, matcher, {0, 1}, vt::FindDirection::Next, goOn);
        if (result.cell || result.stopped)
            state.SkipWithError("found a cell that should not match, or stopped");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_tableBytes));
}

// The two halves of a find next: reading the rows' text out of the table, and
// searching the text once read.
void BM_ReadRows(benchmark::State& state)
{
    vt::RowText row;
    for (auto _ : state) {
        for (int r = g_table.FixedRows(); r < g_table.RowCount(); ++r)
            vt::readRowText(g_table, r, row);
        benchmark::DoNotOptimize(row.text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_tableBytes));
}

void BM_SearchRows(benchmark::State& state)
{
    std::vector<vt::RowText> rows(static_cast<std::size_t>(g_table.RowCount()));
    for (int r = g_table.FixedRows(); r < g_table.RowCount(); ++r)
        vt::readRowText(g_table, r, rows[r]);
    const vt::CellMatcher matcher(kAbsent, {state.range(0) != 0, false});
    const int lastCol = g_table.ColCount() - 1;
    for (auto _ : state) {
        for (int r = g_table.FixedRows(); r < g_table.RowCount(); ++r) {
            if (vt::firstMatchInRow(rows[r], matcher, 0, lastCol) >= 0)
                state.SkipWithError("found a cell that should not match");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(g_tableBytes));
}

void BM_FindAll(benchmark::State& state)
{
    vt::FolderSearchRequest request = g_request;
    const bool matchCase = state.range(0) != 0;
    request.matcher = vt::CellMatcher(matchCase ? kPresentAsWritten : kPresent, {matchCase, false});
    const std::atomic<bool> stop{false};
    std::size_t found = 0;
    for (auto _ : state)
        found = vt::searchFolder(request, nullptr, stop).total;
    state.counters["matches"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(kFolderBytes));
}

BENCHMARK(BM_FindNext)->Arg(0)->Arg(1)->ArgName("matchCase")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindNextAsked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchRows)->Arg(0)->Arg(1)->ArgName("matchCase")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindAll)->Arg(0)->Arg(1)->ArgName("matchCase")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    makeShownTable();
    makeFolder();

    benchmark::Initialize(&argc, argv);
    vt::bench::TimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);

    auto& s = recorder.byRun;
    auto print = [&](const char* figure, const std::string& run) {
        if (s.count(run))
            std::printf("%s %.3f\n", figure, s[run]);
    };
    std::printf("\n");
    print("find_next_200k_case_s", "BM_FindNext/matchCase:1/real_time");
    print("find_all_100mb_case_s", "BM_FindAll/matchCase:1/real_time");
    print("find_next_200k_read_rows_s", "BM_ReadRows/real_time");
    print("find_next_200k_search_rows_case_s", "BM_SearchRows/matchCase:1/real_time");
    print("find_next_200k_search_rows_s", "BM_SearchRows/matchCase:0/real_time");
    print("find_next_200k_s", "BM_FindNext/matchCase:0/real_time");
    print("find_next_200k_asked_s", "BM_FindNextAsked/real_time");
    print("find_all_100mb_s", "BM_FindAll/matchCase:0/real_time");
    return 0;
}
