#include "engine/render/ScreenCapture.h"

#include "engine/core/Console.h"
#include "engine/platform/Display.h"

#include <SDL_image.h>

namespace Engine {

bool ScreenCapture::CaptureScreenshot(const Display& display, const std::filesystem::path& file) {
    SurfacePtr frame = display.ReadPixels();
    if (!frame) {
        Console::Report(LogLevel::Error, "capture", "no frame to capture for " + file.string());
        return false;
    }
    if (IMG_SavePNG(frame.get(), file.c_str()) != 0) {
        Console::Report(LogLevel::Error, "capture", file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace Engine
