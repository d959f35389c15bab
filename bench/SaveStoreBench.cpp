// The cost of one guarded read, and of a guarded write, against stores of growing size.
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void Fill(int keys) {
    Engine::PlayerPrefs::UseMemory();
    PlayerPrefsEx::Reset();
    for (int i = 0; i < keys / 3; ++i) PlayerPrefsEx::SetInt("Filler" + std::to_string(i), i, false);
}

void BM_GuardedGetInt(benchmark::State& state) {
    Fill(static_cast<int>(state.range(0)));
    PlayerPrefsEx::SetInt("ActorModelHungry3", 7000000, false);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefsEx::GetInt("ActorModelHungry3", 0));
}
BENCHMARK(BM_GuardedGetInt)->Arg(50)->Arg(1000)->Arg(10000);

void BM_GuardedSetIntNoFlush(benchmark::State& state) {
    Fill(static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) PlayerPrefsEx::SetInt("ActorModelHungry3", ++value, false);
}
BENCHMARK(BM_GuardedSetIntNoFlush)->Arg(50)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
