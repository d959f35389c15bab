// mimbleton-prefs import of a herd file of 1 000 entries against one of 40 000, each into a
// fresh data folder: the time per entry should not grow with the file.
#include "prefs/PrefsTool.h"
#include "support/KeepingReporter.h"

#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of the run's own, so that neither the player's settings nor their store are met.
const fs::path& Work() {
    // The lambda runs on the first call alone, so the folder is made and XDG_CONFIG_HOME set once;
    // BM_Import gets here through HerdFile, before its first import.
    static const fs::path work = [] {
        fs::path folder = fs::temp_directory_path() / ("mimbleton-import-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "config");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        return folder;
    }();
    return work;
}

// A file as `export` writes it, of ints, floats and texts in turn.
fs::path HerdFile(int entries) {
    const fs::path file = Work() / ("herd-" + std::to_string(entries) + ".json");
    // The library may call BM_Import several times for one size while it settles the iteration
    // count; later calls reuse the file.
    if (fs::exists(file)) return file;
    std::ofstream out(file, std::ios::binary);
    out << "{\n";
    for (int i = 0; i < entries; ++i) {
        out << (i ? ",\n" : "") << "  \"Key" << i << "\": ";
        // Entry 3 is the int 21, entry 4 the float 4.5 and entry 5 a text ending in 5.
        switch (i % 3) {
        case 0: out << R"({"type": "int", "value": )" << i * 7 << '}'; break;
        case 1: out << R"({"type": "float", "value": )" << i << ".5}"; break;
        // The raw string leaves the JSON text open, so that the index lands inside the quotes
        // before they are closed.
        default: out << R"({"type": "string", "value": "名無しのリス)" << i << "\"}"; break;
        }
    }
    out << "\n}\n";
    return file;
}

void BM_Import(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const fs::path file = HerdFile(entries);
    const fs::path data = Work() / "data";
    for (auto _ : state) {
        // Off the clock, the prefs are turned to memory before the data folder is deleted, so that
        // each import finds no folder.
        state.PauseTiming();
        PlayerPrefsEx::Reset();
        Engine::PlayerPrefs::UseMemory();
        fs::remove_all(data);
        std::ostringstream out, err;
        state.ResumeTiming();
        const int code = App::RunPrefsTool({"--data-dir", data.string(), "import", file.string()}, out, err);
        if (code != 0) state.SkipWithError(err.str().c_str());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * entries);
}
BENCHMARK(BM_Import)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    // The result is held until the folder is removed, so a failed run cleans up too.
    const bool ran = Bench::RunKeeping(argc, argv, reporter);
    PlayerPrefsEx::Reset();
    Engine::PlayerPrefs::UseMemory();
    std::error_code ignored;
    fs::remove_all(Work(), ignored);
    if (!ran) return 1;
    const double small = reporter.Micros("BM_Import/1000");
    const double large = reporter.Micros("BM_Import/40000");
    std::printf("\nmimbleton-prefs import into a fresh data folder\n");
    std::printf("%-16s %12s %16s\n", "entries", "ms", "us per entry");
    // Dividing by 1000 serves both columns: microseconds to milliseconds, and the total over 1000
    // entries. 5000 us prints as 5.00 ms and 5.000 us per entry.
    if (small >= 0) std::printf("%-16d %12.2f %16.3f\n", 1000, small / 1000.0, small / 1000.0);
    if (large >= 0) std::printf("%-16d %12.2f %16.3f\n", 40000, large / 1000.0, large / 40000.0);
    // Above zero, not just present, since the small run's time is the divisor.
    if (small > 0 && large > 0)
        std::printf("per entry, 40 000 vs 1 000: %.2fx (1x is linear)\n", (large / 40000.0) / (small / 1000.0));
    return 0;
}
