// The size of the picture in pixels. The window or headless back end sets it; the game's
// design size (a portrait phone) is the default.
#pragma once

namespace Engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);

    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 1136;
};

} // namespace Engine
