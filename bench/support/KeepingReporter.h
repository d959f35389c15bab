// A display reporter that keeps each benchmark's mean time, for the side-by-side tables and
// ratios the benchmark programs print after their run, and otherwise leaves the output to
// Google Benchmark's own reporter (--benchmark_format=console|json|csv).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

// Passes everything on to the reporter the command line asks for (the library's default
// display reporter, made after Initialize has read the flags), and keeps each benchmark's
// mean time per iteration.
class KeepingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return Display().ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto& [sum, count] = times_[run.run_name.function_name + "/" + run.run_name.args];
            sum += run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                   benchmark::GetTimeUnitMultiplier(run.time_unit);
            ++count;
        }
        Display().ReportRuns(runs);
    }

    void Finalize() override { Display().Finalize(); }

    // Mean microseconds per iteration, or a negative number when the benchmark didn't run.
    double Micros(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? -1.0 : found->second.first / found->second.second;
    }

    // Whether the output is the console table for people (not JSON or CSV for programs).
    bool ForPeople() { return dynamic_cast<benchmark::ConsoleReporter*>(&Display()) != nullptr; }

private:
    // The library keeps its default reporter for the whole process.
    benchmark::BenchmarkReporter& Display() {
        if (!display_) display_ = benchmark::CreateDefaultDisplayReporter();
        return *display_;
    }

    benchmark::BenchmarkReporter* display_ = nullptr;
    std::map<std::string, std::pair<double, int>> times_;
};

// Runs the benchmarks the command line selects (every --benchmark_* flag of the library
// counts), keeping their times in the reporter. False when the command line had arguments
// the library does not know. When the output is JSON or CSV, what the program prints after
// the run (its own tables and ratios) goes to stderr, so that stdout stays one document.
inline bool RunKeeping(int& argc, char** argv, KeepingReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.ForPeople()) {
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    return true;
}

} // namespace Bench
