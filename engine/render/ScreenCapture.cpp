/*
 * Turns pixels already held in memory into PNG files and reports each failure to the console
 * before returning false. Screen captures read a display's picture back into a surface; sprite
 * captures copy one rectangle out of the texture's surface. Both end in SavePNG, which hands the
 * surface to PngWriter. The capture without a display argument depends on SetScreen having been
 * called first.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/platform/Display.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <cmath>

namespace Engine {
namespace {

// Borrowed, not owned: whoever sets it must clear it through SetScreen before the display goes.
const Display* g_screen = nullptr;
std::function<void()> g_drawOnDemand;

bool SavePNG(SDL_Surface* surface, const std::filesystem::path& file) {
    std::string error;
    if (!PngWriter::Save(surface, file, error)) {
        Console::Report(LogLevel::Error, "capture", file.string() + ": " + error);
        return false;
    }
    return true;
}

} // namespace

bool ScreenCapture::CaptureScreenshot(const Display& display, const std::filesystem::path& file) {
    SurfacePtr frame = display.ReadPixels();
    if (!frame) {
        Console::Report(LogLevel::Error, "capture", "no frame to capture for " + file.string());
        return false;
    }
    return SavePNG(frame.get(), file);
}

bool ScreenCapture::CaptureScreenshot(const std::filesystem::path& file) {
    // An absolute path is used as given; a relative "shots/a.png" goes under the cache folder, and
    // "shots" is created too.
    const std::filesystem::path target = file.is_relative() ? Application::temporaryCachePath() / file : file;
    // The cache folder is not there on a first run; a failure shows in the save's report.
    if (file.is_relative()) {
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    if (!g_screen) {
        Console::Report(LogLevel::Error, "capture", "no screen to capture for " + target.string());
        return false;
    }
    // Must run before the pixels are read, or the file would show an older picture.
    if (g_drawOnDemand) g_drawOnDemand();
    return CaptureScreenshot(*g_screen, target);
}

void ScreenCapture::SetScreen(const Display* display, std::function<void()> drawOnDemand) {
    g_screen = display;
    // Clearing the screen also drops the callback, along with whatever it captured.
    g_drawOnDemand = display ? std::move(drawOnDemand) : nullptr;
}

bool ScreenCapture::EncodeToPNG(const Sprite& sprite, const std::filesystem::path& file) {
    // May decode the file again if the texture had released its pixels.
    SDL_Surface* pixels = sprite.texture() ? sprite.texture()->surface() : nullptr;
    if (!pixels) {
        Console::Report(LogLevel::Error, "capture", "sprite " + sprite.name() + " has no pixels");
        return false;
    }
    const Rect& rect = sprite.rect();
    SDL_Rect area{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
                  static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height))};
    SurfacePtr part(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, pixels->format->format));
    if (!part) {
        Console::Report(LogLevel::Error, "capture",
                        std::string("could not copy sprite ") + sprite.name() + ": " + SDL_GetError());
        return false;
    }
    // A plain copy of the pixels, alpha included; the texture keeps its own blend mode.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(pixels, &mode);
    // Blending onto the new surface's zeroed pixels would darken translucent colours: red 200 at
    // alpha 128 would become about 100.
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(pixels, &area, part.get(), nullptr);
    SDL_SetSurfaceBlendMode(pixels, mode);
    return SavePNG(part.get(), file);
}

} // namespace Engine
