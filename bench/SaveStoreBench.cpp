// The cost of one guarded read against a plain read of the platform store, at growing
// store sizes; the guarded read adds two more lookups and an MD5.
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::int64_t kSizes[] = {50, 1000, 10000};

// A memory store of about `keys` platform entries, and the key that is read.
void Fill(std::int64_t keys) {
    Engine::PlayerPrefs::UseMemory();
    PlayerPrefsEx::Reset();
    for (std::int64_t i = 0; i < keys / 3; ++i) PlayerPrefsEx::SetInt("Filler" + std::to_string(i), 1, false);
    PlayerPrefsEx::SetInt("ActorModelHungry3", 7000000, false);
}

void BM_GuardedGetInt(benchmark::State& state) {
    Fill(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefsEx::GetInt("ActorModelHungry3", 0));
}

void BM_PlatformGetInt(benchmark::State& state) {
    Fill(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Engine::PlayerPrefs::GetInt("ActorModelHungry3", 0));
}

void BM_GuardedSetInt(benchmark::State& state) {
    Fill(state.range(0));
    std::int32_t value = 0;
    for (auto _ : state) PlayerPrefsEx::SetInt("ActorModelHungry3", ++value, false);
}

BENCHMARK(BM_GuardedGetInt)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlatformGetInt)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuardedSetInt)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;

    std::printf("\nGetInt, microseconds per call\n");
    std::printf("%8s %12s %12s %8s\n", "keys", "guarded", "platform", "ratio");
    for (std::int64_t size : kSizes) {
        const std::string arg = std::to_string(size);
        const double guarded = reporter.Micros("BM_GuardedGetInt/" + arg);
        const double platform = reporter.Micros("BM_PlatformGetInt/" + arg);
        if (guarded < 0 || platform <= 0) continue;
        std::printf("%8s %12.3f %12.3f %7.1fx\n", arg.c_str(), guarded, platform, guarded / platform);
    }
    return 0;
}
