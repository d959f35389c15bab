// Conversions between SDL's event coordinates and screen pixels with the origin at the
// bottom-left: window pixels run down from the top row, finger coordinates are fractions
// of the window (0..1, y down).
#pragma once

#include "engine/math/Vector.h"

namespace Engine {

struct WindowPixel {
    int x = 0, y = 0;
};

// Pixel rows are numbered from 0 at the top in SDL and from 0 at the bottom on screen,
// so both stay within [0, height - 1].
Vector2 ScreenFromWindowPixel(WindowPixel pixel);
WindowPixel WindowPixelFromScreen(Vector2 screen);  // rounded to the nearest pixel
Vector2 ScreenFromFinger(Vector2 normalised);
Vector2 FingerFromScreen(Vector2 screen);

} // namespace Engine
