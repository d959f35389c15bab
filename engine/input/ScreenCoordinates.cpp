// SDL event coordinates to bottom-left screen pixels and back, at the present screen size.
#include "engine/input/ScreenCoordinates.h"

#include "engine/core/Screen.h"

#include <cmath>

namespace Engine {
namespace {

float ScreenWidth() { return static_cast<float>(Screen::width()); }
float ScreenHeight() { return static_cast<float>(Screen::height()); }

} // namespace

Vector2 ScreenFromWindowPixel(WindowPixel pixel) {
    return {static_cast<float>(pixel.x), ScreenHeight() - 1.0f - static_cast<float>(pixel.y)};
}

WindowPixel WindowPixelFromScreen(Vector2 screen) {
    return {static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(ScreenHeight() - 1.0f - screen.y))};
}

Vector2 ScreenFromFinger(Vector2 normalised) {
    return {normalised.x * ScreenWidth(), (1.0f - normalised.y) * ScreenHeight()};
}

Vector2 FingerFromScreen(Vector2 screen) { return {screen.x / ScreenWidth(), 1.0f - screen.y / ScreenHeight()}; }

} // namespace Engine
