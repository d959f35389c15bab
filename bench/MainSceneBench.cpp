// The main scene's frame with a full herd of 8 pets and 20 acorns on the field, its game
// logic and its headless drawing at 640x1136 measured apart against the 16.7 ms of a
// 60 Hz frame, and the drawing against a plain copy of one frame; the start-up: the game
// run headless from exec to its first drawn main-scene frame (the boot scene and its fade
// included) with 8 pets and with a store on disk that lists 10 000, and in-process from nothing to that frame (the boot scene's wait
// and the fades left out), also from a store that lists 10 000 living pets, against the
// second that no store may make the start-up take.
#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"
#include "game/scene/MainScene.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "framework/boot/Boot.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/Herd.h"
#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMicros = 1e6 / 60.0;
constexpr int kPets = 8;
constexpr int kAcorns = 20;
constexpr std::int64_t kNow = 1'800'000'000;

std::unique_ptr<Engine::Runtime> HeadlessRuntime() {
    Engine::RuntimeOptions options;
    options.display = Engine::DisplayKind::Headless;
    options.audio = false;
    // Headless runs draw only what is captured; these figures are of drawn frames.
    options.drawing = Engine::DrawPolicy::EveryFrame;
    return std::make_unique<Engine::Runtime>(options);
}

// The herd placed and wandering, the acorns thrown and lying where they landed, unclaimed,
// so that every measured frame does the same work.
class FullField {
public:
    FullField() {
        Engine::Application::SetDevelopmentBuild(false);
        Bench::FreshProcess(kNow);
        Bench::StoreHerd(kPets, kNow);
        runtime_ = HeadlessRuntime();
        runtime_->world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        runtime_->world().LoadScene("MainScene");
        runtime_->RunFrames(90, kFrame);
        auto* scene = runtime_->world().FindObjectOfType<Client::Game::Scene::MainScene>();
        scene->OnClickTutorialDialogButton();  // the growth report, as the player closes it
        for (int i = 0; i < kAcorns; ++i) scene->CreateFoodObject();
        for (auto* cat : Client::Game::Actor::ObjectManager::Instance().GetCharaList()) {
            cat->ForgetFood();
        }
        runtime_->RunFrames(90, kFrame);
    }
    ~FullField() { Engine::World::Current().Clear(); }

    Engine::Runtime& runtime() { return *runtime_; }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

void BM_MainSceneLogic(benchmark::State& state) {
    FullField field;
    auto& loop = field.runtime().loop();
    loop.RemoveSystem(field.runtime().renderer());
    for (auto _ : state) loop.Step(kFrame);
    state.counters["pets"] = static_cast<double>(Client::Game::Actor::ObjectManager::Instance().GetCharaList().size());
}

void BM_MainSceneDraw(benchmark::State& state) {
    FullField field;
    auto& renderer = field.runtime().renderer();
    for (auto _ : state) {
        renderer.Draw();
        renderer.Present();
    }
    state.counters["sprites"] = renderer.stats().spritesDrawn;
    state.counters["copiesKiB"] = static_cast<double>(renderer.textures().scaledBytes()) / 1024.0;
}

// A window's frame with an idle herd (no acorns), drawn every frame or only when its picture
// changed: the time of a frame, and the share of frames drawn (the herd walks and blinks).
void BM_IdleHerdFrame(benchmark::State& state) {
    Engine::Application::SetDevelopmentBuild(false);
    Bench::FreshProcess(kNow);
    Bench::StoreHerd(static_cast<int>(state.range(1)), kNow);
    Engine::RuntimeOptions options;
    options.display = Engine::DisplayKind::Headless;
    options.audio = false;
    options.drawing = state.range(0) ? Engine::DrawPolicy::EveryFrame : Engine::DrawPolicy::WhenChanged;
    Engine::Runtime runtime(options);
    runtime.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
    runtime.world().LoadScene("MainScene");
    runtime.RunFrames(90, kFrame);
    runtime.world().FindObjectOfType<Client::Game::Scene::MainScene>()->OnClickTutorialDialogButton();
    runtime.RunFrames(90, kFrame);
    const long long drawnBefore = runtime.loop().framesDrawn();
    long long frames = 0;
    for (auto _ : state) {
        runtime.Frame(kFrame);
        ++frames;
    }
    state.counters["drawnShare"] =
        static_cast<double>(runtime.loop().framesDrawn() - drawnBefore) / static_cast<double>(std::max(1LL, frames));
    Engine::World::Current().Clear();
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Engine::Application::SetDevelopmentBuild(false);
    for (auto _ : state) {
        state.PauseTiming();
        Bench::FreshProcess(kNow);
        Bench::StoreHerd(static_cast<int>(state.range(0)), kNow);
        state.ResumeTiming();
        auto runtime = HeadlessRuntime();
        runtime->world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        runtime->world().LoadScene("MainScene");
        // The load takes effect at the end of the first frame; the second draws the scene.
        runtime->RunFrames(2, kFrame);
        benchmark::DoNotOptimize(runtime->renderer().stats().spritesDrawn);
        Engine::World::Current().Clear();
    }
}

// The floor under any drawn frame: one 640x1136 RGBA frame copied as plain bytes.
void BM_FrameCopy(benchmark::State& state) {
    const std::size_t bytes = std::size_t{640} * 1136 * 4;
    std::vector<unsigned char> from(bytes, 0x5a), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// A program beside this one, run to its end with its output thrown away; its exit status.
int RunSibling(const std::string& program, const std::vector<std::string>& args) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string path = (self.parent_path() / program).string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SyncFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A data folder whose store holds `pets` squirrels as the game saved them (grown an hour
// ago, the tutorial done), written through the store itself, as the game would.
bool SeedFolder(const std::filesystem::path& folder, int pets) {
    Bench::FreshProcess(kNow);
    Engine::PlayerPrefs::Open(folder / "prefs.db");
    Bench::StoreHerd(pets, kNow - 3600);
    PlayerPrefsEx::SetInt("TutorialName", 1, false);
    const bool saved = PlayerPrefsEx::Save() && Engine::PlayerPrefs::Store().onDisk();
    Engine::PlayerPrefs::UseMemory();
    PlayerPrefsEx::Reset();
    return saved;
}

// The game from exec until it has drawn the main scene's first frame (the first frame past
// the boot scene's second and its half-second fade; the script then quits, with its save),
// with a herd of 8, and with a store that lists 10 000 pets (of which a herd takes 8).
void BM_ExecToFirstFrame(benchmark::State& state) {
    const int pets = static_cast<int>(state.range(0));
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("mimbleton-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "config");
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    const std::filesystem::path herd = work / "herd";
    if (!SeedFolder(herd, pets)) {
        state.SkipWithError("the herd could not be written");
        return;
    }
    const std::string now = std::to_string(kNow);
    std::ofstream(work / "script.txt") << "at 1.51 quit\n";
    const std::string run = (work / "run").string(), script = (work / "script.txt").string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(run);
        std::filesystem::copy(herd, run, std::filesystem::copy_options::recursive);
        // On disk, as a store is when the game starts: else the game's first sync writes the copy.
        for (const auto& item : std::filesystem::directory_iterator(run)) SyncFile(item.path());
        state.ResumeTiming();
        if (RunSibling("mimbleton", {"--headless", "--release", "--now", now, "--data-dir", run, "--script", script}) != 0) {
            state.SkipWithError("the game did not run to its end");
            break;
        }
    }
    std::filesystem::remove_all(work);
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSceneLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSceneDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleHerdFrame)->ArgNames({"everyFrame", "pets"})->Args({1, kPets})->Args({0, kPets})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ExecToFirstFrame)->Arg(kPets)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_StartToFirstFrame)->Arg(kPets)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double logic = reporter.Micros("BM_MainSceneLogic/");
    const double draw = reporter.Micros("BM_MainSceneDraw/");
    const double copy = reporter.Micros("BM_FrameCopy/");
    std::printf("\nMain scene, %d pets and %d acorns, one frame against the %.1f us of a 60 Hz frame\n", kPets,
                kAcorns, kBudgetMicros);
    if (logic >= 0) std::printf("  logic   %9.1f us  %5.1f%% of the frame\n", logic, 100 * logic / kBudgetMicros);
    if (draw >= 0) std::printf("  drawing %9.1f us  %5.1f%% of the frame\n", draw, 100 * draw / kBudgetMicros);
    if (draw >= 0 && copy > 0)
        std::printf("  drawing against a plain copy of one frame (%.1f us): %.1fx\n", copy, draw / copy);
    if (logic >= 0 && draw >= 0)
        std::printf("  both    %9.1f us  %5.2fx headroom\n", logic + draw, kBudgetMicros / (logic + draw));
    for (const int pets : {kPets, 1}) {
        const std::string herd = "/pets:" + std::to_string(pets);
        const double every = reporter.Micros("BM_IdleHerdFrame/everyFrame:1" + herd);
        const double changed = reporter.Micros("BM_IdleHerdFrame/everyFrame:0" + herd);
        if (every > 0 && changed >= 0)
            std::printf("idle herd of %d, a frame drawn every time %.1f us, drawn when changed %.1f us: %.2fx\n", pets,
                        every, changed, every / std::max(changed, 1e-3));
    }
    const double exec = reporter.Micros("BM_ExecToFirstFrame/8");
    const double execCrowded = reporter.Micros("BM_ExecToFirstFrame/10000");
    const double start = reporter.Micros("BM_StartToFirstFrame/8");
    const double crowded = reporter.Micros("BM_StartToFirstFrame/10000");
    if (exec >= 0)
        std::printf("start-up, exec to the first drawn frame of the main scene (headless, %d pets): %.1f ms\n", kPets,
                    exec / 1000);
    if (execCrowded >= 0 && exec > 0)
        std::printf("  the same from a store listing 10 000 pets: %.1f ms, %.2fx\n", execCrowded / 1000, execCrowded / exec);
    if (start >= 0) std::printf("  in-process, from nothing to that frame without the boot scene: %.1f ms\n", start / 1000);
    if (start > 0 && crowded >= 0)
        std::printf("  from a store listing 10 000 pets: %.1f ms, %.2fx the usual start, %.1f%% of the 1 s limit\n",
                    crowded / 1000, crowded / start, crowded / 1e4);
    return 0;
}
