// Where frames are drawn: an SDL_Renderer and the size of its frame. The window and the
// headless back ends share this face, so that the same drawing code serves both.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

enum class DisplayKind { Window, Headless };

// Which of SDL's renderers draws a window. Auto takes the accelerated one unless it is a
// software rasteriser in disguise (Mesa's llvmpipe and kin), which costs far more CPU than
// SDL's own software renderer for the same frame.
enum class RendererChoice { Auto, Software, Accelerated };

// Whether an OpenGL GL_RENDERER string names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);
// Whether the device folder (/dev) holds a graphics device (a DRM node or NVIDIA's). Without
// one any OpenGL is a CPU rasteriser, and loading it to ask would keep some 50 MB resident.
bool HasGpuDevice(const std::filesystem::path& devices = "/dev");

struct DisplayOptions {
    std::string title = "Mimbleton";
    // The frame the game was laid out for (a portrait phone); a window shrinks to fit
    // the desktop, keeping the proportions.
    int width = 640;
    int height = 1136;
    // Wait for the display's refresh when showing a frame (window only).
    bool vsync = true;
    RendererChoice renderer = RendererChoice::Auto;
};

class Display {
public:
    virtual ~Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // The frame size in pixels (also what Screen reports).
    int width() const { return width_; }
    int height() const { return height_; }
    // The window, or nullptr when drawing headless.
    virtual SDL_Window* window() const { return nullptr; }
    // The surface the renderer draws into while it has no target texture, when it is one
    // that may be written straight (headless, or a window on SDL's software renderer);
    // nullptr otherwise.
    virtual SDL_Surface* frameSurface() const { return nullptr; }
    virtual DisplayKind kind() const = 0;
    // Gives the window its icon (RGBA32); nothing for a back end without a window.
    virtual void SetIcon(SDL_Surface& /*icon*/) {}

    // Called by the renderer before the frame's first drawing.
    virtual void BeginFrame() {}
    // Called once the frame is complete (after the GUI pass): shows it. The frame's
    // pixels stay readable until the next BeginFrame.
    virtual void Present() = 0;
    // The frame as last drawn, RGBA32, top row first; nullptr (after a report) on failure.
    SurfacePtr ReadPixels() const;

protected:
    Display() = default;
    // Records the renderer and frame size, and tells Screen.
    void SetFrame(SDL_Renderer* renderer, int width, int height);

private:
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A window when one can be opened; otherwise, after one line saying so, SDL's offscreen
// driver or the headless back end. Never nullptr.
std::unique_ptr<Display> CreateDisplay(DisplayKind kind, const DisplayOptions& options = {});

} // namespace Engine
