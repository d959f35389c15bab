// Screen captures: the last frame drawn (scene, UI and GUI pass), written as a PNG; and
// a sprite's pixels written as a PNG.
#pragma once

#include <filesystem>
#include <functional>

namespace Engine {

class Display;
class Sprite;

class ScreenCapture {
public:
    // Writes the display's last frame to the file. False, after a report, when the frame
    // can't be read or the file can't be written.
    static bool CaptureScreenshot(const Display& display, const std::filesystem::path& file);
    // The same for the running program's screen. A relative file name lands in the
    // application's cache folder. False, after a report, without a screen.
    static bool CaptureScreenshot(const std::filesystem::path& file);
    // The screen that the one-argument capture reads, and what brings its picture up to
    // date first (a frame loop that draws on demand); the runtime sets both for its life.
    static void SetScreen(const Display* display, std::function<void()> drawOnDemand = {});

    // Writes the sprite's rectangle of its texture as a PNG. False after a report.
    static bool EncodeToPNG(const Sprite& sprite, const std::filesystem::path& file);
};

} // namespace Engine
