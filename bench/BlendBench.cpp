// One 640x1136 picture with its own alpha blended onto a frame of that size: by SDL's blit
// and by the engine's blends on each path the processor runs, against a plain copy of the
// frame. The picture is clear, solid and see-through in runs, as a sprite sheet's are.
#include "engine/render/Blend.h"
#include "support/KeepingReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 1136;

// Owns both surfaces for one benchmark's run. The seed is fixed and the draws come in the same
// order, so each benchmark gets identical pixels and their times can be compared.
struct Frames {
    Frames() {
        std::mt19937 random(3);
        picture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < kHeight; ++y) {
            // The pitch counts bytes, so the row offset is added to a byte pointer before the cast
            // to pixels.
            auto* in = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
            auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch);
            for (int x = 0; x < kWidth; ++x) {
                // A third clear, a third solid, a third in between (edges and shadows).
                const int run = (x / 40 + y / 40) % 3;
                // The runs are 40-pixel tiles shifting by one each tile row: at y = 0, x = 0 is
                // clear, x = 40 solid and x = 80 mixed, while at y = 40, x = 40 is already mixed.
                // The mixed alpha is 1 + (0..253), so 1..254, never fully clear or solid.
                const Uint32 alpha = run == 0 ? 0u : run == 1 ? 255u : 1u + static_cast<Uint32>(random() % 254);
                in[x] = (static_cast<Uint32>(random()) & 0x00FFFFFFu) | (alpha << 24);
                out[x] = static_cast<Uint32>(random()) | 0xFF000000u;
            }
        }
        // SDL's blit takes its mode from the source surface; the engine's blend is handed only
        // pixels and pitch.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    }
    ~Frames() {
        SDL_FreeSurface(picture);
        SDL_FreeSurface(frame);
    }
    SDL_Surface* picture;
    SDL_Surface* frame;
};

void BM_FrameCopy(benchmark::State& state) {
    Frames frames;
    // Both surfaces share size and format, so one length covers padding and pixels of either.
    const std::size_t bytes = static_cast<std::size_t>(frames.frame->pitch) * kHeight;
    for (auto _ : state) {
        std::memcpy(frames.frame->pixels, frames.picture->pixels, bytes);
        benchmark::ClobberMemory();
    }
}

void BM_BlendSdl(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) {
        // The frame is not refilled between rounds, so each blends over the last result; the
        // picture, whose alpha picks the work per pixel, stays unchanged.
        SDL_BlitSurface(frames.picture, nullptr, frames.frame, nullptr);
        benchmark::ClobberMemory();
    }
}

void BM_Blend(benchmark::State& state) {
    const auto path = static_cast<Engine::Blend::Path>(state.range(0));
    // Checked before the frames are built, so an unsupported path never executes its instructions.
    if (!Engine::Blend::Runs(path)) {
        state.SkipWithError("this processor does not run the path");
        return;
    }
    state.SetLabel(Engine::Blend::NameOf(path));
    Frames frames;
    for (auto _ : state) {
        Engine::Blend::PixelAlpha({static_cast<const std::uint32_t*>(frames.picture->pixels), frames.picture->pitch},
                                  {static_cast<std::uint32_t*>(frames.frame->pixels), frames.frame->pitch}, kWidth,
                                  kHeight, path);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendSdl)->Unit(benchmark::kMicrosecond);
// The argument is the path's number and ends up in the benchmark's name, by which main looks the
// result up; a path added here needs adding there too.
BENCHMARK(BM_Blend)
    ->Arg(static_cast<int>(Engine::Blend::Path::Scalar))
    ->Arg(static_cast<int>(Engine::Blend::Path::Sse2))
    ->Arg(static_cast<int>(Engine::Blend::Path::Avx2))
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double copy = reporter.Micros("BM_FrameCopy/");
    // The copy's time divides every ratio below, so without a positive one there is no table, and
    // that is not a failure.
    if (copy <= 0) return 0;
    std::printf("\nOne full-frame picture blended, against a plain copy of the frame (%.1f us)\n", copy);
    const double sdl = reporter.Micros("BM_BlendSdl/");
    if (sdl >= 0) std::printf("  SDL's blit  %8.1f us  %5.1fx\n", sdl, sdl / copy);
    for (const auto path : {Engine::Blend::Path::Scalar, Engine::Blend::Path::Sse2, Engine::Blend::Path::Avx2}) {
        const double blend = reporter.Micros("BM_Blend/" + std::to_string(static_cast<int>(path)));
        if (blend >= 0) std::printf("  %-11s %8.1f us  %5.1fx\n", Engine::Blend::NameOf(path), blend, blend / copy);
    }
    return 0;
}
