// The window back end: an SDL window with an accelerated renderer (SDL's software renderer
// when there is none, when asked, or when the accelerated one draws on the CPU anyway).
// Frames are drawn at the window's pixel size into a texture (accelerated), or into a surface
// of the engine's own in memory (software), so that the last frame can still be read after it
// was shown.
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
    SDL_Surface* frameSurface() const override { return drawer_ ? frameSurface_ : nullptr; }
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
    // The software path: the frame is a streaming texture of the window's renderer whose
    // pixels a renderer of their own draws into, so that the engine's blends reach them and
    // showing it is one copy into the window. False when it cannot be had.
    bool CreateOwnFrame();
    bool PointFrameSurface();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // nullptr: the renderer has no render targets; draw straight
    bool ownFrame_ = false;          // the software path: frame_ is streaming, drawn by drawer_
    SDL_Renderer* drawer_ = nullptr;
    SDL_Surface* frameSurface_ = nullptr;  // frame_'s pixels
    bool ownsVideo_ = false;
    bool onScreen_ = true;
    int across_ = 640, down_ = 1136;  // the proportions the game was laid out for
};

} // namespace Engine
