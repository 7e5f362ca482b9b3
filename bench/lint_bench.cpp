// The check of a table for cells that break their column's pattern, at the
// largest table: 200,000 rows x 60 columns, judged whole, and judged again
// after one edited cell. The table is numbers (every column one of whole
// numbers, so every cell is weighed as one) with a few slips planted; the
// findings of the plain random table of letters and digits are counted too.
// Ends with one `name value` line per figure for scripts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "random_table.h"
#include "table/cell_table.h"
#include "table/table_lint.h"
#include "table/table_reader.h"
#include "time_recorder.h"

namespace {

// Findings by table and rule, for the closing lines.
std::map<std::string, std::size_t> g_findings;

void countFindings(const std::string& table, const vt::TableLint& lint)
{
    static const char* const kRules[] = {"not_integer", "not_decimal", "outer_space", "duplicate"};
    for (const char* rule : kRules)
        g_findings[table + "_" + rule] = 0;
    for (const vt::LintFinding& finding : lint.findings())
        ++g_findings[table + "_" + kRules[static_cast<int>(finding.rule)]];
}

// A table of numbers with slips in a few cells: a comma, a Cyrillic О, a
// space, and a name repeated in the first column.
void loadNumbers(vt::CellTable& table)
{
    vt::bench::TableRecipe recipe;
    recipe.letters = "0123456789";
    vt::LoadTableCR(table, vt::bench::randomTable(recipe));
    table.SetCells(7, 1000, "12,5");
    table.SetCells(20, 50'000, "1\xCE" "0");
    table.SetCells(33, 150'000, " 42");
}

void BM_Lint(benchmark::State& state)
{
    vt::CellTable table;
    loadNumbers(table);
    std::size_t findings = 0;
    for (auto _ : state)
        findings = vt::TableLint(table).findings().size();
    state.counters["findings"] = static_cast<double>(findings);
    countFindings("numbers_with_slips", vt::TableLint(table));
}

// Typing into a cell, as the editor follows it: the row is judged again,
// and its columns where a cell changed what it looks like.
void BM_LintOneEdit(benchmark::State& state)
{
    vt::CellTable table;
    loadNumbers(table);
    vt::TableLint lint(table);
    const int row = 100'000;
    int edit = 0;
    for (auto _ : state) {
        // A number, then a slip, so the column's findings change each time.
        table.SetCells(7, row, ++edit % 2 ? "7,5" : "75");
        lint.rowsChanged(table, {row});
    }
    state.counters["findings"] = static_cast<double>(lint.findings().size());
}

void BM_LintRandomLetters(benchmark::State& state)
{
    vt::CellTable table;
    vt::LoadTableCR(table, vt::bench::randomTable({}));
    std::size_t findings = 0;
    for (auto _ : state)
        findings = vt::TableLint(table).findings().size();
    state.counters["findings"] = static_cast<double>(findings);
    countFindings("random_letters", vt::TableLint(table));
}

BENCHMARK(BM_Lint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LintOneEdit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LintRandomLetters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vt::bench::TimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    auto& s = recorder.byBenchmark;
    std::printf("\n");
    for (const auto& [table, count] : g_findings)
        std::printf("lint_findings_%s %zu\n", table.c_str(), count);
    if (s.count("BM_Lint"))
        std::printf("lint_200k_rows_s %.3f\n", s["BM_Lint"]);
    if (s.count("BM_LintOneEdit"))
        std::printf("lint_one_edit_s %.6f\n", s["BM_LintOneEdit"]);
    return 0;
}
