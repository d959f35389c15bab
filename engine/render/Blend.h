// The software renderer's two blends of one RGBA32 picture onto another, done as SDL's own
// blitter does them to the last bit, with SSE2 or AVX2 where the processor has them: SDL's
// blend loop handles one pixel at a time and takes most of a drawn frame.
#pragma once

#include "engine/core/Simd.h"

#include <cstdint>

namespace Engine::Blend {

// How the pixels are worked through (scalar, SSE2 or AVX2); Best() is the widest the
// processor runs, and Runs() is false for a level there is no code for here.
using Path = Simd::Level;
using Simd::NameOf;
Path Best();
bool Runs(Path path);

// A run of rows of 32-bit pixels; pitch in bytes.
struct Rows {
    std::uint32_t* pixels;
    int pitch;
};
struct ConstRows {
    const std::uint32_t* pixels;
    int pitch;
};

// Where a row of a picture is not fully clear: pixels [begin, end), begin == end for none.
struct RowSpan {
    int begin;
    int end;
};

// A picture with its own alpha over the frame (SDL_BLENDMODE_BLEND, no colour or alpha
// modulation), both RGBA32: what SDL_BlitSurface does for such a pair. With `spans` (one
// per row, counted from the rows' first pixel), the fully clear pixels outside them, which
// change nothing, are not even read.
void PixelAlpha(ConstRows source, Rows target, int width, int height, Path path = Best(),
                const RowSpan* spans = nullptr);
// The spans of an RGBA32 picture's rows.
void FindSpans(ConstRows picture, int width, int height, RowSpan* spans);

// An opaque picture (XBGR8888, its fourth byte ignored) faded by `alpha` onto an RGBA32
// frame, which comes out opaque: SDL's blit of such a surface under an alpha modulation.
void SurfaceAlpha(ConstRows source, Rows target, int width, int height, std::uint8_t alpha, Path path = Best());

// The same opaque picture copied without blending: its colours, fully opaque.
void Opaque(ConstRows source, Rows target, int width, int height);

} // namespace Engine::Blend
