// A console reporter that also keeps each benchmark's mean time, for the side-by-side
// tables and ratios the benchmark programs print after their run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

// Prints as usual, and keeps each benchmark's mean time per iteration, so that a
// program can print its side-by-side table after the run.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto& [sum, count] = times_[run.run_name.function_name + "/" + run.run_name.args];
            sum += run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                   benchmark::GetTimeUnitMultiplier(run.time_unit);
            ++count;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Mean microseconds per iteration, or a negative number when the benchmark didn't run.
    double Micros(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? -1.0 : found->second.first / found->second.second;
    }

private:
    std::map<std::string, std::pair<double, int>> times_;
};

// Runs the benchmarks the command line selects, keeping their times in the reporter.
// False when the command line had arguments the library does not know.
inline bool RunKeeping(int& argc, char** argv, KeepingReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace Bench
