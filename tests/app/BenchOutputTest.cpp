// The benchmark programs honour Google Benchmark's own output flags: JSON and CSV on stdout
// stay whole documents, with the programs' own tables moved to stderr.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Output {
    // The raw status from pclose, where 0 means a normal exit with code 0. It stays -1 when the
    // pipe could not be opened, so a check for 0 fails then as well.
    int status = -1;
    std::string out, err;
};

// Runs the program through the shell with one benchmark and a tiny minimum time. Only stdout comes
// through the pipe; stderr goes to a file, so reading one stream to its end cannot block on the
// other.
Output RunBench(const std::string& flags) {
    Testing::TempDir dir;
    const auto errFile = dir / "err.txt";
    const std::string command = std::string(MIMBLETON_BENCH_BINARY) +
                                " --benchmark_filter=BM_PlatformGetInt/50 --benchmark_min_time=0.001 " + flags +
                                " 2>" + errFile.string();
    Output output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.out.append(buffer, n);
    // pclose waits for the program to end, so the error file is complete when it is read below.
    output.status = ::pclose(pipe);
    std::ifstream err(errFile);
    output.err.assign(std::istreambuf_iterator<char>(err), {});
    return output;
}

// The program's own table after the run.
constexpr const char* kOwnTable = "GetInt, microseconds per call";

TEST(BenchOutputTest, JsonOnStdoutIsOneDocumentAndTheProgramsTableGoesToStderr) {
    const Output json = RunBench("--benchmark_format=json");
    ASSERT_EQ(json.status, 0) << json.err;
    // The parser refuses anything after the first JSON value, so a table printed before or after
    // the document makes the result discarded.
    const auto document = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << json.out;
    ASSERT_EQ(document["benchmarks"].size(), 1u) << json.out;
    EXPECT_EQ(document["benchmarks"][0]["name"], "BM_PlatformGetInt/50");
    EXPECT_NE(json.err.find(kOwnTable), std::string::npos) << json.err;

    const Output csv = RunBench("--benchmark_format=csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Searching backwards from position 0 can match only at the very start, so the CSV header has
    // to be the first output.
    EXPECT_EQ(csv.out.rfind("name,iterations,", 0), 0u) << csv.out;
    EXPECT_EQ(csv.out.find(kOwnTable), std::string::npos) << csv.out;
}

TEST(BenchOutputTest, TheConsoleTableKeepsTheProgramsOwnLinesOnStdout) {
    const Output console = RunBench("");
    ASSERT_EQ(console.status, 0) << console.err;
    EXPECT_NE(console.out.find("BM_PlatformGetInt/50"), std::string::npos) << console.out;
    EXPECT_NE(console.out.find(kOwnTable), std::string::npos) << console.out;
    // A flag the library does not know is still refused.
    EXPECT_NE(RunBench("--no-such-flag").status, 0);
}

} // namespace
