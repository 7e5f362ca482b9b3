#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vt::bench {

// Prints every run as the console does and keeps its real time per
// iteration, in seconds, for the closing `name value` lines.
class TimeRecorder : public benchmark::ConsoleReporter {
public:
    // By full run name ("BM_FindAll/matchCase:0/real_time").
    std::map<std::string, double> byRun;
    // By the benchmark's own name ("BM_ReadTableCR").
    std::map<std::string, double> byBenchmark;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            byRun[run.benchmark_name()] = seconds;
            byBenchmark[run.run_name.function_name] = seconds;
        }
    }
};

}  // namespace vt::bench
