#include "engine/platform/WindowDisplay.h"

#include "engine/core/Console.h"
#include "engine/platform/Swizzle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {
namespace {

void Report(LogLevel level, const std::string& message) { Console::Report(level, "display", message); }

#ifndef __EMSCRIPTEN__
// The window size: the frame's, shrunk to fit the desktop's usable area if needed (room
// left for the title bar), keeping the proportions.
SDL_Point FitToDesktop(int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {width, height};
    constexpr int kTitleBar = 48;
    const double scale = std::min({1.0, static_cast<double>(usable.w) / width,
                                   static_cast<double>(usable.h - kTitleBar) / height});
    if (scale <= 0.0) return {width, height};
    return {std::max(1, static_cast<int>(std::floor(width * scale))), std::max(1, static_cast<int>(std::floor(height * scale)))};
}
#endif

// Brings up the video subsystem unless the runtime did; without a display SDL's offscreen
// driver is asked for by name. False when neither works.
bool StartVideo(bool& owns) {
    owns = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return owns = true;
    const std::string reason = SDL_GetError();
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string saved = previous ? previous : "";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? saved.c_str() : nullptr);
    if (started) return owns = true;
    Report(LogLevel::Warning, "no display (" + reason + "): drawing headless");
    return false;
}

// The largest frame of the game's proportions that fits the window's pixels.
SDL_Point FitProportions(int width, int height, int across, int down) {
    if (width <= 0 || height <= 0 || across <= 0 || down <= 0) return {std::max(width, 1), std::max(height, 1)};
    if (static_cast<long long>(width) * down <= static_cast<long long>(height) * across)
        return {width, std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * down / across)))};
    return {std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * across / down))), height};
}

bool IsOffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

} // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::Create(const DisplayOptions& options) {
    std::unique_ptr<WindowDisplay> display(new WindowDisplay());
    if (!display->Open(options)) return nullptr;
    return display;
}

bool WindowDisplay::Open(const DisplayOptions& options) {
    if (!StartVideo(ownsVideo_)) return false;
    onScreen_ = !IsOffscreenDriver();
    // An idle game is left open for hours: the screen may still blank and lock (SDL keeps it
    // awake by default).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_EnableScreenSaver();
    if (!onScreen_)
        Report(LogLevel::Warning, std::string("no display: the window is drawn off screen (SDL's ") +
                                      SDL_GetCurrentVideoDriver() + " driver)");
#ifdef __EMSCRIPTEN__
    // In a page the style sizes the canvas (letterboxed into the viewport); SDL gives it as
    // many pixels as the screen has under it (the device's pixel ratio) and follows its size.
    const SDL_Point size{options.width, options.height};
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const SDL_Point size = onScreen_ ? FitToDesktop(options.width, options.height) : SDL_Point{options.width, options.height};
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    across_ = options.width;
    down_ = options.height;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!window_) {
        Report(LogLevel::Warning, std::string("no window (") + SDL_GetError() + "): drawing headless");
        return false;
    }
    if (!CreateRenderer(options)) return false;
#ifdef __EMSCRIPTEN__
    // SDL's software renderer in a page fills only the canvas's CSS size: without WebGL the
    // canvas keeps one pixel per point (less sharp, but whole).
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!window_) {
            Report(LogLevel::Warning, std::string("no window (") + SDL_GetError() + "): drawing headless");
            return false;
        }
        if (!CreateSoftwareRenderer()) return false;
    }
#else
    SDL_RendererInfo info;
    ownFrame_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
#endif
    const SDL_Point frame = FrameSizeForWindow();
    SetFrame(renderer_, frame.x, frame.y);
    CreateFrameTexture();
    return true;
}

SDL_Point WindowDisplay::FrameSizeForWindow() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return FitProportions(width, height, across_, down_);
}

void WindowDisplay::FollowWindowSize() {
    if (!frame_ && !ownFrame_) return;  // drawn straight to the window: SDL scales it
    const SDL_Point size = FrameSizeForWindow();
    if (size.x == width() && size.y == height()) return;
    if (ownFrame_) {
        const SDL_Point was{width(), height()};
        SetFrame(drawer_, size.x, size.y);
        if (CreateOwnFrame()) return;
        // Kept at its old size: SDL scales it into the window.
        Report(LogLevel::Warning, std::string("no frame for the new window size (") + SDL_GetError() + ")");
        SetFrame(drawer_, was.x, was.y);
        return;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    SetFrame(renderer_, size.x, size.y);
    CreateFrameTexture();
}

// The GL_RENDERER of the renderer's OpenGL context, or "" for a renderer that is not OpenGL.
static std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl")) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool WindowDisplay::CreateRenderer(const DisplayOptions& options) {
#ifdef __EMSCRIPTEN__
    const bool noGpu = false;  // a page draws through the browser's WebGL, with no /dev to look at
#else
    const bool noGpu = !HasGpuDevice();
#endif
    if (options.renderer == RendererChoice::Auto && onScreen_ && noGpu) {
        Report(LogLevel::Log, "no graphics device in /dev: using SDL's software renderer");
        return CreateSoftwareRenderer();
    }
    if (options.renderer != RendererChoice::Software) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                             (options.vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_ && options.renderer == RendererChoice::Auto) {
            if (const std::string gl = GlRendererName(renderer_); IsSoftwareRasteriser(gl)) {
                Report(LogLevel::Log, "the accelerated renderer draws on the CPU (" + gl + "): using SDL's software renderer");
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                return CreateSoftwareRenderer();
            }
        }
        if (renderer_) return true;
        const std::string reason = SDL_GetError();
        // Off screen this is expected, and the one line about the display has been said.
        if (onScreen_) Report(LogLevel::Warning, "no accelerated renderer (" + reason + "): using SDL's software renderer");
    }
    return CreateSoftwareRenderer();
}

bool WindowDisplay::CreateSoftwareRenderer() {
    // The window's pixels go to the screen through the window system, not through OpenGL,
    // which on a CPU rasteriser would cost another copy of every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) return true;
    Report(LogLevel::Warning, std::string("no renderer for the window (") + SDL_GetError() + "): drawing headless");
    return false;
}

void WindowDisplay::CreateFrameTexture() {
    if (ownFrame_) {
        if (CreateOwnFrame()) return;
        ownFrame_ = false;
        Report(LogLevel::Warning, std::string("the frame cannot be kept in memory (") + SDL_GetError() +
                                      "): SDL blends it in a texture");
    }
    if (SDL_RenderTargetSupported(renderer_))
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width(), height());
    if (!frame_) {
        Report(LogLevel::Warning, "the renderer cannot keep a frame: drawing straight to the window, "
                                  "and screen captures are taken before it is shown");
        return;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    // The frame is as large as the window's pixels allow at the game's proportions (see
    // FollowWindowSize): SDL puts it into the window with bars where the proportions differ,
    // and maps the pointer back into frame pixels.
    SDL_RenderSetLogicalSize(renderer_, width(), height());
    SDL_SetRenderTarget(renderer_, frame_);
}

bool WindowDisplay::CreateOwnFrame() {
    const int across = width(), down = height();
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(across) * down]());
    if (!pixels) {
        SDL_OutOfMemory();
        return false;
    }
    if (!frameSurface_) {
        frameSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), across, down, 32, across * 4, SDL_PIXELFORMAT_RGBA32);
        drawer_ = frameSurface_ ? SDL_CreateSoftwareRenderer(frameSurface_) : nullptr;
        if (!drawer_) {
            if (frameSurface_) SDL_FreeSurface(std::exchange(frameSurface_, nullptr));
            return false;
        }
    } else {
        // SDL's software renderer stays with the surface it was made for (and every texture
        // with the renderer): the surface is handed the new pixels instead. They are not its
        // own (SDL_PREALLOC), so SDL frees nothing of them.
        frameSurface_->pixels = pixels.get();
        frameSurface_->w = across;
        frameSurface_->h = down;
        frameSurface_->pitch = across * 4;
        SDL_SetClipRect(frameSurface_, nullptr);
    }
    pixels_ = std::move(pixels);
    if (scaled_) SDL_DestroyTexture(std::exchange(scaled_, nullptr));
    // As on the accelerated path, SDL maps the pointer back into frame pixels; the frame is
    // put where this logical size has SDL put it (PresentIntoWindow).
    SDL_RenderSetLogicalSize(renderer_, across, down);
    SetFrame(drawer_, across, down);
    SDL_RenderSetViewport(drawer_, nullptr);
    SDL_RenderSetClipRect(drawer_, nullptr);
    return true;
}

bool WindowDisplay::PresentIntoWindow() {
    float scaleX = 0.0f, scaleY = 0.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    if (scaleX != 1.0f || scaleY != 1.0f) return false;
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window) return false;
    // At one pixel a pixel SDL's viewport (in logical units) is where the frame's pixels go.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    const SDL_Rect at{viewport.x, viewport.y, width(), height()};
    if (at.x < 0 || at.y < 0 || at.x + at.w > window->w || at.y + at.h > window->h) return false;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return false;
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, window->w, at.y},
                             {0, at.y + at.h, window->w, window->h - at.y - at.h},
                             {0, at.y, at.x, at.h},
                             {at.x + at.w, at.y, window->w - at.x - at.w, at.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
    const auto* source = static_cast<const std::uint32_t*>(frameSurface_->pixels);
    const int bytes = window->format->BytesPerPixel;
    auto* target = static_cast<Uint8*>(window->pixels) + static_cast<std::ptrdiff_t>(at.y) * window->pitch + at.x * bytes;
    bool copied = true;
    // The frame is R, G, B, A in memory; the packed formats below name their bytes the other
    // way round on a little-endian machine.
    const Uint32 format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? window->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    switch (format) {
    case SDL_PIXELFORMAT_RGB888:  // XRGB8888: B, G, R, X in memory, as most windows are
    case SDL_PIXELFORMAT_ARGB8888:
        Swizzle::SwapRedBlue(source, frameSurface_->pitch, reinterpret_cast<std::uint32_t*>(target), window->pitch,
                             at.w, at.h);
        break;
    case SDL_PIXELFORMAT_ABGR8888:  // RGBA32 itself
    case SDL_PIXELFORMAT_XBGR8888:
        for (int y = 0; y < at.h; ++y)
            std::memcpy(target + static_cast<std::ptrdiff_t>(y) * window->pitch,
                        reinterpret_cast<const Uint8*>(source) + static_cast<std::ptrdiff_t>(y) * frameSurface_->pitch,
                        static_cast<std::size_t>(at.w) * 4);
        break;
    default:
        copied = SDL_ConvertPixels(at.w, at.h, SDL_PIXELFORMAT_RGBA32, source, frameSurface_->pitch,
                                   window->format->format, target, window->pitch) == 0;
        break;
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    if (!copied) return false;
    // The window's software renderer presents by handing its surface to the window system.
    SDL_RenderPresent(renderer_);
    return true;
}

void WindowDisplay::PresentScaled() {
    if (!scaled_) {
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width(), height());
        if (scaled_) SDL_SetTextureBlendMode(scaled_, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const bool shown = scaled_ && SDL_UpdateTexture(scaled_, nullptr, frameSurface_->pixels, frameSurface_->pitch) == 0 &&
                       SDL_RenderCopy(renderer_, scaled_, nullptr, nullptr) == 0;
    // Said once: the next frames would only say it again.
    if (!shown && !scaledFault_) Report(LogLevel::Error, std::string("the frame could not be shown: ") + SDL_GetError());
    scaledFault_ = !shown;
    SDL_RenderPresent(renderer_);
}

WindowDisplay::~WindowDisplay() {
    if (drawer_) SDL_DestroyRenderer(drawer_);
    if (frameSurface_) SDL_FreeSurface(frameSurface_);
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::SetIcon(SDL_Surface& icon) { SDL_SetWindowIcon(window_, &icon); }

void WindowDisplay::BeginFrame() {
    FollowWindowSize();
    if (frame_ && !ownFrame_) SDL_SetRenderTarget(renderer_, frame_);
}

void WindowDisplay::Present() {
    if (ownFrame_) {
        // What SDL has queued lands in the frame, then the frame in the window.
        SDL_RenderFlush(drawer_);
        if (!PresentIntoWindow()) PresentScaled();
        return;
    }
    if (!frame_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    // Back on the frame, so that it can be read until the next one is begun.
    SDL_SetRenderTarget(renderer_, frame_);
}

} // namespace Engine
