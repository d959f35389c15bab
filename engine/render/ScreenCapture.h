// Screen captures: the last frame drawn (scene, UI and GUI pass), written as a PNG.
#pragma once

#include <filesystem>

namespace Engine {

class Display;

class ScreenCapture {
public:
    // Writes the display's last frame to the file. False, after a report, when the frame
    // can't be read or the file can't be written.
    static bool CaptureScreenshot(const Display& display, const std::filesystem::path& file);
};

} // namespace Engine
