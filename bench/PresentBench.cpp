// Showing a 640x1136 RGBA32 frame in a window whose pixels are XRGB8888 (as under X): SDL's
// conversion, and the engine's red-blue swap on each path the processor runs, against a plain
// copy of the frame.
#include "engine/platform/Swizzle.h"
#include "support/KeepingReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The pitch is in bytes: 640 pixels of 4 bytes make rows of 2560.
constexpr int kWidth = 640, kHeight = 1136, kPitch = kWidth * 4;

struct Frames {
    // The window takes its size from the frame, so the frame must stay declared first.
    Frames() : frame(static_cast<std::size_t>(kWidth) * kHeight), window(frame.size()) {
        // A fixed seed gives each benchmark the same pixels.
        std::mt19937 random(5);
        // On a little-endian machine the top byte of an RGBA32 pixel is its alpha, so this makes
        // each one opaque: 0x12345678 becomes 0xFF345678.
        for (auto& pixel : frame) pixel = static_cast<std::uint32_t>(random()) | 0xFF000000u;
    }
    std::vector<std::uint32_t> frame;
    std::vector<std::uint32_t> window;
};

void BM_FrameCopy(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) {
        std::memcpy(frames.window.data(), frames.frame.data(), frames.frame.size() * 4);
        // Makes the compiler treat the written pixels as read, so the copy can't be dropped as
        // dead work.
        benchmark::ClobberMemory();
    }
}

void BM_ConvertSdl(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) {
        // SDL 2's RGB888 is the 32-bit XRGB8888 layout, not three packed bytes, so both sides
        // share one pitch.
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_RGBA32, frames.frame.data(), kPitch, SDL_PIXELFORMAT_RGB888,
                          frames.window.data(), kPitch);
        benchmark::ClobberMemory();
    }
}

void BM_Swap(benchmark::State& state) {
    const auto path = static_cast<Engine::Swizzle::Path>(state.range(0));
    // Asked before the loop, so that a path the processor can't run is reported as skipped and its
    // instructions are never reached.
    if (!Engine::Swizzle::Runs(path)) {
        state.SkipWithError("this processor does not run the path");
        return;
    }
    state.SetLabel(Engine::Swizzle::NameOf(path));
    Frames frames;
    for (auto _ : state) {
        Engine::Swizzle::SwapRedBlue(frames.frame.data(), kPitch, frames.window.data(), kPitch, kWidth, kHeight, path);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertSdl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Swap)
    ->Arg(static_cast<int>(Engine::Swizzle::Path::Scalar))
    ->Arg(static_cast<int>(Engine::Swizzle::Path::Ssse3))
    ->Arg(static_cast<int>(Engine::Swizzle::Path::Avx2))
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double copy = reporter.Micros("BM_FrameCopy/");
    // The copy's time divides each ratio below; without it, as when a filter leaves it out, there
    // is no table and the run still succeeds.
    if (copy <= 0) return 0;
    std::printf("\nA frame into an XRGB8888 window, against a plain copy of the frame (%.1f us)\n", copy);
    const double sdl = reporter.Micros("BM_ConvertSdl/");
    if (sdl >= 0) std::printf("  SDL's conversion  %8.1f us  %5.1fx\n", sdl, sdl / copy);
    for (const auto path : {Engine::Swizzle::Path::Scalar, Engine::Swizzle::Path::Ssse3, Engine::Swizzle::Path::Avx2}) {
        // The benchmark's name ends in its argument, the path's enum value, so the same cast as at
        // registration finds it again.
        const double swap = reporter.Micros("BM_Swap/" + std::to_string(static_cast<int>(path)));
        if (swap >= 0) std::printf("  %-17s %8.1f us  %5.1fx\n", Engine::Swizzle::NameOf(path), swap, swap / copy);
    }
    return 0;
}
