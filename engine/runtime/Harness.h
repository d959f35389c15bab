// Drives the real engine headless for scenario tests and scripts: frames of fixed length
// with the clock in step, injected input, objects found by path, and the drawn picture.
#pragma once

#include "engine/input/InputInjector.h"
#include "engine/math/Color.h"
#include "engine/platform/Display.h"
#include "engine/runtime/Runtime.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace Engine {

class GameObject;

// The drawn frame as read back once: any number of pixels are then read from memory.
class FrameSnapshot {
public:
    // `frame` is RGBA32, top row first, as the display reads it back; null reads as empty.
    explicit FrameSnapshot(SurfacePtr frame) : frame_(std::move(frame)) {}

    // A pixel (origin bottom-left); transparent black outside the frame.
    Color Pixel(int x, int y) const;
    int width() const { return frame_ ? frame_->w : 0; }
    int height() const { return frame_ ? frame_->h : 0; }

private:
    SurfacePtr frame_;
};

class Harness {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Every frame is drawn unless told otherwise, so that pixels read between frames show
    // the last frame as it was drawn; drawing on demand, a read draws the world as it is.
    explicit Harness(const DisplayOptions& display = {}, bool drawEveryFrame = true);
    // Drawing as a window or a headless run would (see DrawPolicy); in a window when asked
    // (off screen where there is no display).
    Harness(const DisplayOptions& display, DrawPolicy drawing, DisplayKind kind = DisplayKind::Headless);

    Runtime& runtime() { return runtime_; }
    World& world() { return runtime_.world(); }
    InputInjector& input() { return injector_; }

    void RunFrames(int frames) { runtime_.RunFrames(frames, kFrameTime); }
    // Whole frames covering the given seconds of game time.
    void RunSeconds(float seconds);

    // The object at a path of names from a root of the loaded scenes.
    GameObject* Find(std::string_view path) const;
    // The first object, in scene order, whose path ends with the given names
    // ("MessageDialog/OkButton"); nullptr when none does.
    GameObject* FindEndingWith(std::string_view pathEnd) const;

    // A press and release of the left button at a screen point (pixels, origin bottom-left),
    // each followed by a frame.
    void Tap(Vector2 screen);
    // A tap at the middle of the UI element whose path ends with the given names. False
    // (and a log line) when there is none, or it is inactive, or has no UI rectangle.
    bool Click(std::string_view pathEnd);
    // Committed text, as the input method would send it, followed by a frame.
    void Type(std::string_view utf8);
    // A key press and release, each followed by a frame.
    void PressKey(SDL_Keycode key);
    // Each key pressed and released in turn within one frame, as a fast typist does,
    // followed by that frame.
    void PressKeys(std::initializer_list<SDL_Keycode> keys);

    // The last drawn frame, read back once (drawing on demand, the world is drawn first).
    FrameSnapshot Snapshot() const;
    // One pixel of it (origin bottom-left); transparent black outside. Each call reads the
    // whole frame back: to read more than one pixel of a frame, take a Snapshot.
    Color Pixel(int x, int y) const { return Snapshot().Pixel(x, y); }
    bool Capture(const std::filesystem::path& file) const { return runtime_.Capture(file); }

private:
    static RuntimeOptions Options(const DisplayOptions& display, DrawPolicy drawing, DisplayKind kind);

    Runtime runtime_;
    InputInjector injector_;
};

} // namespace Engine
