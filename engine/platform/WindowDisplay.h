// The window back end: an SDL window with an accelerated renderer (SDL's software renderer
// when there is none, when asked, or when the accelerated one draws on the CPU anyway).
// Frames are drawn into a texture of the window's pixel size, so that the last frame can
// still be read after it was shown.
#pragma once

#include "engine/platform/Display.h"

namespace Engine {

class WindowDisplay : public Display {
public:
    // Opens the window, bringing up SDL's video subsystem if the runtime has not. Without a
    // display, SDL's offscreen driver is tried (one line says so). nullptr, after one line,
    // when no window can be had at all.
    static std::unique_ptr<WindowDisplay> Create(const DisplayOptions& options);
    ~WindowDisplay() override;

    SDL_Window* window() const override { return window_; }
    DisplayKind kind() const override { return DisplayKind::Window; }
    // Whether SDL drew the window on a real display (false under the offscreen driver).
    bool onScreen() const { return onScreen_; }

    void SetIcon(SDL_Surface& icon) override;
    void BeginFrame() override;
    void Present() override;

private:
    WindowDisplay() = default;
    bool Open(const DisplayOptions& options);
    bool CreateRenderer(const DisplayOptions& options);
    bool CreateSoftwareRenderer();
    // The frame is drawn at the window's own pixel size (kept to the game's proportions), so
    // that a large or HiDPI window is sharp rather than an upscaled small frame; it follows
    // the window when it is resized, at the start of a frame.
    SDL_Point FrameSizeForWindow() const;
    void FollowWindowSize();
    void CreateFrameTexture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // nullptr: the renderer has no render targets; draw straight
    bool ownsVideo_ = false;
    bool onScreen_ = true;
    int across_ = 640, down_ = 1136;  // the proportions the game was laid out for
};

} // namespace Engine
