// A headless minute of play: a herd of 8 pets fed an acorn every 2 s through the footer's
// button, with every frame drawn and with only the closing screenshot drawn, side by side;
// prints how many times faster than real time each runs and the ratio of the two.
#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "framework/boot/Boot.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/Herd.h"
#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kPets = 8;
constexpr double kPlaySeconds = 60.0;
constexpr float kFeedEvery = 2.0f;
constexpr std::int64_t kNow = 1'800'000'000;

// A herd past its tutorial, saved a minute ago, in a store in memory.
void FreshHerd() {
    using namespace Client::Game::Model;
    Bench::FreshProcess(kNow);
    PlayerPrefsEx::SavePoint savePoint;
    std::string ids;
    for (int id = 0; id < kPets; ++id) {
        CharactorParamModel(id, "名無しのリス", GameConfig::HUNGRY_MAX_GAUGE / 2, 1200000 + id * 100000).Save();
        GrowthTimeModel(id, kNow - 60).Save();
        ids += (id ? "," : "") + std::to_string(id);
    }
    IdListModel(ids).Save();
    PlayerPrefsEx::SetInt("TutorialName", 1);
}

// Arg 1: every frame drawn; arg 0: only the screenshot at the end of the minute.
void BM_HeadlessMinute(benchmark::State& state) {
    Engine::Application::SetDevelopmentBuild(false);
    const bool everyFrame = state.range(0) != 0;
    const auto shot = std::filesystem::temp_directory_path() / "mimbleton-headless-run-bench.png";
    for (auto _ : state) {
        state.PauseTiming();
        FreshHerd();
        state.ResumeTiming();
        Engine::Harness harness({}, everyFrame);
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        harness.world().LoadScene("MainScene");
        // The growth report comes up first; the player closes it.
        harness.RunSeconds(3.0f);
        harness.Click("MessageDialog/OkButton");
        for (float played = 3.0f; played < kPlaySeconds; played += kFeedEvery) {
            harness.Click("EatButton");
            harness.RunFrames(static_cast<int>(kFeedEvery / Engine::Harness::kFrameTime) - 2);
        }
        harness.Capture(shot);
        state.PauseTiming();
        Engine::World::Current().Clear();
        state.ResumeTiming();
    }
    std::filesystem::remove(shot);
    state.counters["realTimeFactor"] =
        benchmark::Counter(kPlaySeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HeadlessMinute)->ArgName("everyFrame")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double every = reporter.Micros("BM_HeadlessMinute/everyFrame:1");
    const double onDemand = reporter.Micros("BM_HeadlessMinute/everyFrame:0");
    std::printf("\nA headless minute of play, %d pets fed every %.0f s\n", kPets, kFeedEvery);
    if (every > 0) std::printf("  every frame drawn      %9.1f ms  %6.1fx real time\n", every / 1000, kPlaySeconds * 1e6 / every);
    if (onDemand > 0)
        std::printf("  only the screenshot    %9.1f ms  %6.1fx real time\n", onDemand / 1000, kPlaySeconds * 1e6 / onDemand);
    if (every > 0 && onDemand > 0) std::printf("  drawing on demand is %.1fx faster\n", every / onDemand);
    return 0;
}
