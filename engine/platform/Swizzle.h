// Copies a frame of 32-bit pixels into a window's pixels with red and blue swapped (RGBA32 in
// memory as R, G, B, A; the usual window formats as B, G, R, X), with SSSE3 or AVX2 where the
// processor has them: SDL's own conversion goes one byte at a time and costs more than the copy.
#pragma once

#include "engine/core/Simd.h"

#include <cstdint>

namespace Engine::Swizzle {

// How the pixels are worked through (scalar, SSSE3 or AVX2); Best() is the widest the
// processor runs, and Runs() is false for a level there is no code for here.
using Path = Simd::Level;
using Simd::NameOf;
Path Best();
bool Runs(Path path);

// `height` rows of `width` pixels, pitches in bytes; the fourth byte is copied as it is.
void SwapRedBlue(const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch, int width,
                 int height, Path path = Best());

} // namespace Engine::Swizzle
