// The running program in one place: the display, input, the frame systems in their
// order (input, tweens, animation, drawing, GUI) and the frame loop, with the two ways to
// drive it: in real time until the player quits, or frame by frame for tests and scripts.
#pragma once

#include "engine/animation/AnimationSystem.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Display.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/QuitSignals.h"
#include "engine/tween/TweenSystem.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Engine {

class World;

struct RuntimeOptions {
    DisplayKind display = DisplayKind::Window;
    DisplayOptions displayOptions;
    // Open the audio device (never when headless).
    bool audio = true;
    // The immediate-mode GUI pass (the debug tools draw with it).
    bool gui = true;
    // Frames a second when running in real time.
    int framesPerSecond = 60;
    // Which frames are drawn (see DrawPolicy). Unset: the environment variable
    // MIMBLETON_DRAW_FRAMES when it says `every`, `changed` or `asked` (to compare the
    // ways); else in a window those that changed, headless those something looks at (a
    // capture, a pixel read, a RequestDraw).
    std::optional<DrawPolicy> drawing;
};

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& world() const { return world_; }
    FrameLoop& loop() { return loop_; }
    Display& display() const { return *display_; }
    Renderer& renderer() { return *renderer_; }
    bool headless() const { return display_->kind() == DisplayKind::Headless; }

    // Hands the window system's events to the GUI and, unless the GUI keeps them, to input.
    // Any event (input, a window shown, resized or uncovered) has the next frame drawn.
    void PumpEvents();
    // One frame of the given length, then quit and pause requests are acted on (a closed
    // window, or SIGTERM, SIGINT or SIGHUP).
    void Frame(float frameTime);
    // Frames in real time, paced to the frame rate, until the application quits: at most
    // 30 a second while the window has no focus, and none while it is minimised, when the
    // loop waits for the window system's events (see FramePacing).
    void Run();
    // Frames of fixed length (game time), as fast as the machine allows; a frozen clock
    // advances with them. Injected input reaches the frame after it was given.
    void RunFrames(int frames, float frameTime = 1.0f / 60.0f);

    // Writes the frame to a PNG file: the last one drawn, or, drawing on demand, the frame
    // under way drawn now if it was not.
    bool Capture(const std::filesystem::path& file) const;
    // The display's picture of the frame, drawn now if need be (see FrameLoop::DrawIfNotDrawn).
    const Display& DrawnDisplay() const;

private:
    void ActOnWindowRequests();

    World& world_;
    // Before the display: SDL must be told not to catch the signals before it starts.
    QuitSignals quitSignals_;
    std::unique_ptr<Display> display_;
    FrameLoop loop_;
    InputSystem input_;
    TweenSystem tweens_;
    AnimationSystem animation_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<GuiSystem> gui_;
    int framesPerSecond_;
    bool audio_ = false;
    bool paused_ = false;
};

} // namespace Engine
