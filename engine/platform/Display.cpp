/*
 * Picks the display that frames are drawn to and reads finished frames back into memory.
 * CreateDisplay tries a window if one is asked for and otherwise builds a headless display.
 * SetFrame stores the renderer and frame size that ReadPixels depends on, so it has to run before
 * a read can succeed. The two probes judge, from a driver's name and from device nodes, whether
 * drawing would run on a GPU.
 */
#include "engine/platform/Display.h"

#include "engine/core/Console.h"
#include "engine/core/Screen.h"
#include "engine/platform/HeadlessDisplay.h"
#include "engine/platform/WindowDisplay.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Engine {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's CPU drivers, under their names old and new.
    constexpr std::array<std::string_view, 4> kNames{"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool HasGpuDevice(const std::filesystem::path& devices) {
    // Passing an error code keeps a missing folder from throwing: without "dri" the iterator
    // starts at its end and the answer is false.
    std::error_code error;
    for (const char* node : {"nvidia0", "nvidiactl"})
        if (std::filesystem::exists(devices / node, error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(devices / "dri", error)) {
        const std::string name = entry.path().filename().string();
        // Matched by prefix because the nodes are numbered, as in card0 or renderD128.
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
}

void Display::SetFrame(SDL_Renderer* renderer, int width, int height) {
    renderer_ = renderer;
    width_ = width;
    height_ = height;
    Screen::SetSize(width, height);
}

SurfacePtr Display::ReadPixels() const {
    // A headless display whose setup failed has no renderer, so this gives nullptr without a
    // report.
    if (!renderer_) return nullptr;
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32));
    if (!pixels) {
        Console::Report(LogLevel::Error, "display", std::string("no memory for the frame's pixels: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads within the viewport; the whole frame is wanted whatever was drawn last.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderSetViewport(renderer_, nullptr);
    const int failed = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch);
    // Restored before the result is checked, so a failed read also leaves the caller's viewport as
    // it was.
    SDL_RenderSetViewport(renderer_, &viewport);
    if (failed) {
        Console::Report(LogLevel::Error, "display", std::string("could not read the frame: ") + SDL_GetError());
        return nullptr;
    }
    return pixels;
}

std::unique_ptr<Display> CreateDisplay(DisplayKind kind, const DisplayOptions& options) {
    if (kind == DisplayKind::Window) {
        // A null window falls through to the headless display below.
        if (auto window = WindowDisplay::Create(options)) return window;
    }
    return std::make_unique<HeadlessDisplay>(options.width, options.height);
}

} // namespace Engine
