// A picture's bilinear stretch to another size, as SDL 2's SDL_SoftStretchLinear computes it
// on x86-64 (its SSE2 loop), to the last bit; the stretch of a walking pet's picture is made
// anew at nearly every size it passes, and most of such a picture is empty.
#pragma once

#include "engine/render/Blend.h"

namespace Engine::Stretch {

// Stretches `width` x `height` 32-bit pixels of `source` to `targetWidth` x `targetHeight`
// pixels of `target`. Wherever the texels a pixel is made of are all zero (clear, no colour),
// the pixel is zero, written without interpolating. False, with nothing written, where SDL
// computes otherwise and must stretch itself: a picture under two texels wide or high, a
// target past what SDL's fixed point covers, or a processor on which SDL takes another loop.
// `spans`, when given, are the source rows' from NotZero (a picture stretched again and again
// is scanned once).
bool Linear(Blend::ConstRows source, int width, int height, Blend::Rows target, int targetWidth, int targetHeight,
            const Blend::RowSpan* spans = nullptr);
// Where each of the rows is not zero: from its first texel that is not to past its last.
void NotZero(Blend::ConstRows picture, int width, int height, Blend::RowSpan* spans);

} // namespace Engine::Stretch
