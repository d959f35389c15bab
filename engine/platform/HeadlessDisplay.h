// The headless back end: SDL's software renderer drawing into an RGBA32 surface in
// memory. No window, no audio, no video subsystem needed (tests, tools, no display).
#pragma once

#include "engine/platform/Display.h"

namespace Engine {

class HeadlessDisplay : public Display {
public:
    // A frame of the given size; a failure to make one is reported and leaves a 1x1 frame
    // of nothing (renderer() is then nullptr).
    explicit HeadlessDisplay(int width = DisplayOptions{}.width, int height = DisplayOptions{}.height);
    ~HeadlessDisplay() override;

    DisplayKind kind() const override { return DisplayKind::Headless; }
    SDL_Surface* frameSurface() const override { return renderer() ? surface_ : nullptr; }
    void Present() override { ++presented_; }
    int presentedFrames() const { return presented_; }

private:
    SDL_Surface* surface_ = nullptr;
    int presented_ = 0;
};

} // namespace Engine
