/*
 * Makes a memory surface and a software renderer drawing into it, hands both size and renderer to
 * the base class, and frees them at the end.
 */
#include "engine/platform/HeadlessDisplay.h"

#include "engine/core/Console.h"

#include <algorithm>

namespace Engine {

HeadlessDisplay::HeadlessDisplay(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer) {
        Console::Report(LogLevel::Error, "display", std::string("no headless frame: ") + SDL_GetError());
        SetFrame(nullptr, 1, 1);
        return;
    }
    SetFrame(renderer, width, height);
}

HeadlessDisplay::~HeadlessDisplay() {
    // The renderer draws into the surface, so it goes first. The surface may exist without a
    // renderer.
    if (renderer()) SDL_DestroyRenderer(renderer());
    SDL_FreeSurface(surface_);
}

} // namespace Engine
