// Comparing the shown table with an earlier version of its file, at its
// largest: 200,000 rows x 60 columns, with some cells edited and rows
// inserted and deleted since the earlier version, and again with no
// identifier column, where rows pair by their whole text. Then filtering the
// rows of that table by the texts of two columns. Ends with one `name value`
// line per figure for scripts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "table/cell_table.h"
#include "table/file_text.h"
#include "table/row_filter.h"
#include "table/table_comparison.h"
#include "table/table_reader.h"
#include "time_recorder.h"

namespace {

constexpr int kRows = 200'000;
constexpr int kCols = 60;

// Lines of 60 fields of 0 to 7 bytes, the first a unique identifier unless
// `identifiers` is false (then it is empty).
std::string makeText(bool identifiers)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 7);
    std::uniform_int_distribution<int> byte(0, 35);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int line = 0; line < kRows; ++line) {
        if (identifiers)
            text += "id" + std::to_string(line);
        text.push_back(';');
        for (int field = 1; field < kCols; ++field) {
            const int n = length(random);
            for (int i = 0; i < n; ++i)
                text.push_back(alphabet[byte(random)]);
            text.push_back(';');
        }
        text.append("\r\n");
    }
    return text;
}

// The table of `text` with 1,000 cells edited, 100 rows inserted and 100
// deleted, spread over the table.
void editTable(vt::CellTable& table, const std::string& text)
{
    vt::LoadTableCR(table, text);
    for (int i = 0; i < 1000; ++i)
        table.SetCells(1 + i % (kCols - 1), 1 + i * (kRows / 1000), "edited");
    for (int i = 0; i < 100; ++i) {
        const int row = 1 + i * (kRows / 100);
        table.insertRows(row, 1);
        table.SetCells(1, row, "new");
        table.removeRows(row + 7, 1);
    }
}

void compareOnce(benchmark::State& state, bool identifiers)
{
    const std::string text = makeText(identifiers);
    vt::CellTable table;
    editTable(table, text);
    std::size_t differences = 0;
    for (auto _ : state) {
        const vt::FileText original(text);
        differences = vt::TableComparison(table, original).differences().size();
    }
    state.counters["differences"] = static_cast<double>(differences);
}

void BM_Compare(benchmark::State& state)
{
    compareOnce(state, true);
}

void BM_CompareWithoutIdentifiers(benchmark::State& state)
{
    compareOnce(state, false);
}

// One cell edited after a comparison, as typing does: the comparison
// follows it in its row alone.
void BM_CompareFollowsOneEdit(benchmark::State& state)
{
    const std::string text = makeText(true);
    vt::CellTable table;
    editTable(table, text);
    const vt::FileText original(text);
    vt::TableComparison comparison(table, original);
    const int row = kRows / 2;
    int edit = 0;
    for (auto _ : state) {
        table.SetCells(3, row, "typed" + std::to_string(++edit % 2));
        if (!comparison.updateRows(table, original, {row}))
            state.SkipWithError("the edit was not followed row by row");
    }
    state.counters["differences"] = static_cast<double>(comparison.differences().size());
}

// Two columns asked for, one "contains" in either case, one whole cell; the
// table as loaded, plus the edits above.
void BM_Filter(benchmark::State& state)
{
    const std::string text = makeText(true);
    vt::CellTable table;
    editTable(table, text);
    const vt::RowFilter filter({"ID1", "", "=a"});
    std::size_t rows = 0;
    for (auto _ : state)
        rows = filter.matchingRows(table).size();
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareWithoutIdentifiers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareFollowsOneEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vt::bench::TimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    auto& s = recorder.byBenchmark;
    auto print = [&](const char* figure, const std::string& run) {
        if (s.count(run))
            std::printf("%s %.3f\n", figure, s[run]);
    };
    std::printf("\n");
    print("compare_200k_rows_s", "BM_Compare");
    print("compare_200k_rows_no_identifiers_s", "BM_CompareWithoutIdentifiers");
    if (s.count("BM_CompareFollowsOneEdit"))
        std::printf("compare_200k_rows_one_edit_s %.6f\n", s["BM_CompareFollowsOneEdit"]);
    print("filter_200k_rows_s", "BM_Filter");
    return 0;
}
