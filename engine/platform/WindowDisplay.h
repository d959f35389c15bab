// The window back end: an SDL window with an accelerated renderer (SDL's software renderer
// when there is none, when asked, or when the accelerated one draws on the CPU anyway).
// Frames are drawn at the window's pixel size into a texture (accelerated), or into a surface
// of the engine's own in memory (software), so that the last frame can still be read after it
// was shown. The software frame is shown by writing it straight into the window's pixels.
#pragma once

#include "engine/platform/Display.h"

#include <cstdint>
#include <memory>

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
    // The software path: the frame is an RGBA32 surface of the engine's own that a renderer
    // of its own draws into, so that the engine's blends reach it and showing it is one copy
    // into the window's pixels. False when it cannot be had.
    bool CreateOwnFrame();
    // Converts the frame into the window's surface where SDL's logical size puts it (the
    // place the pointer is mapped from), with black bars around it. False when the window is
    // not drawn at one frame pixel a window pixel, or has no surface.
    bool PresentIntoWindow();
    // Otherwise SDL scales a texture copy of the frame into the window.
    void PresentScaled();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // nullptr: the renderer has no render targets; draw straight
    bool ownFrame_ = false;          // the software path: frameSurface_, drawn by drawer_
    SDL_Renderer* drawer_ = nullptr;
    SDL_Surface* frameSurface_ = nullptr;  // over pixels_ (SDL_PREALLOC), so that they can be swapped
    std::unique_ptr<std::uint32_t[]> pixels_;
    SDL_Texture* scaled_ = nullptr;  // made when the software frame is first shown scaled
    bool scaledFault_ = false;       // the scaled frame could not be shown (said once)
    bool ownsVideo_ = false;
    bool onScreen_ = true;
    int across_ = 640, down_ = 1136;  // the proportions the game was laid out for
};

} // namespace Engine
