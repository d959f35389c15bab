// How the real-time loop paces its frames from the window's state: a minimised window (the
// game paused in the background) runs no frames and waits for the window system's next
// event; a window without focus runs at most 30 frames a second; otherwise the frame rate
// asked for. Pure arithmetic, so that the rule can be checked without a window.
#pragma once

#include <cstdint>

namespace Engine {

struct WindowState {
    bool minimised = false;
    bool focused = true;
};

struct PaceDecision {
    // False: run no frame; wait for an event, at most waitMillis (then look again, so that
    // a quit signal is noticed).
    bool runFrame = true;
    int waitMillis = 0;
    // The frame's share of the second, in microseconds (when running a frame).
    std::int64_t frameMicros = 0;
};

class FramePacing {
public:
    static constexpr int kUnfocusedFramesPerSecond = 30;
    static constexpr int kMinimisedWaitMillis = 100;

    // At least one frame a second.
    explicit FramePacing(int framesPerSecond = 60);

    PaceDecision Decide(WindowState window) const;
    // What is left of the frame's share after it took spentMicros: the time to sleep, in
    // whole milliseconds (0 when the frame used it all up).
    static int SleepMillis(std::int64_t frameMicros, std::int64_t spentMicros);

private:
    int framesPerSecond_;
};

} // namespace Engine
