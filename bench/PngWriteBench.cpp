// The game's frame (a herd of 8 in the main scene, 640x1136 RGBA) written as a PNG file by
// SDL_image's libpng and by the engine's writer, on one thread and on all, side by side;
// prints the times, the ratios and the file sizes.
#include "game/scene/build/MainSceneBuilder.h"

#include "engine/core/Application.h"
#include "engine/render/PngWriter.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "support/Herd.h"
#include "support/KeepingReporter.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t kNow = 1'800'000'000;
using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

std::filesystem::path Shot(const char* name) {
    std::string file = "mimbleton-png-bench-";
    file += name;
    file += ".png";
    return std::filesystem::temp_directory_path() / file;
}

// The main scene with its herd a few seconds in, as the closing screenshot of a run sees it.
SDL_Surface* GameFrame() {
    static Surface frame = [] {
        Engine::Application::SetDevelopmentBuild(false);
        Bench::FreshProcess(kNow);
        Bench::StoreHerd(8, kNow - 60);
        PlayerPrefsEx::SetInt("TutorialName", 1);
        Surface loaded{nullptr, SDL_FreeSurface};
        {
            Engine::Harness harness({}, true);
            harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
            harness.world().LoadScene("MainScene");
            harness.RunSeconds(5.0f);
            const auto file = Shot("frame");
            if (harness.Capture(file)) {
                Surface read(IMG_Load(file.c_str()), SDL_FreeSurface);
                if (read) loaded.reset(SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_RGBA32, 0));
            }
            std::filesystem::remove(file);
        }
        Engine::World::Current().Clear();
        return loaded;
    }();
    return frame.get();
}

std::uintmax_t g_sizes[3] = {};

void BM_SdlImage(benchmark::State& state) {
    SDL_Surface* frame = GameFrame();
    const auto file = Shot("sdl");
    for (auto _ : state)
        if (IMG_SavePNG(frame, file.c_str()) != 0) state.SkipWithError(IMG_GetError());
    g_sizes[0] = std::filesystem::file_size(file);
    std::filesystem::remove(file);
}

// Arg: the threads (0: as many as the machine has).
void BM_Engine(benchmark::State& state) {
    SDL_Surface* frame = GameFrame();
    const auto file = Shot("engine");
    std::string error;
    for (auto _ : state)
        if (!Engine::PngWriter::Save(frame, file, error, static_cast<unsigned>(state.range(0)))) state.SkipWithError(error.c_str());
    g_sizes[state.range(0) == 1 ? 1 : 2] = std::filesystem::file_size(file);
    std::filesystem::remove(file);
}

BENCHMARK(BM_SdlImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Engine)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double sdl = reporter.Micros("BM_SdlImage/");
    if (sdl <= 0) return 0;
    std::printf("\nThe game's frame as a PNG file, against SDL_image's libpng (%.2f ms, %ju bytes)\n", sdl / 1000,
                g_sizes[0]);
    const struct {
        const char* label;
        const char* name;
        int size;
    } rows[] = {{"engine, one thread", "BM_Engine/threads:1", 1}, {"engine, all threads", "BM_Engine/threads:0", 2}};
    for (const auto& row : rows) {
        const double micros = reporter.Micros(row.name);
        if (micros < 0) continue;
        std::printf("  %-20s %7.2f ms  %5.1fx faster  %ju bytes (%+.1f %%)\n", row.label, micros / 1000, sdl / micros,
                    g_sizes[row.size], 100.0 * (static_cast<double>(g_sizes[row.size]) / static_cast<double>(g_sizes[0]) - 1));
    }
    return 0;
}
