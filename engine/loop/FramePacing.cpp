// The pacing rule of the real-time loop.
#include "engine/loop/FramePacing.h"

#include <algorithm>

namespace Engine {

FramePacing::FramePacing(int framesPerSecond) : framesPerSecond_(std::max(1, framesPerSecond)) {}

PaceDecision FramePacing::Decide(WindowState window) const {
    // Nothing can be seen and the game is paused: no reason to draw or even to wake.
    if (window.minimised) return {false, kMinimisedWaitMillis, 0};
    const int rate = window.focused ? framesPerSecond_ : std::min(framesPerSecond_, kUnfocusedFramesPerSecond);
    return {true, 0, 1'000'000 / rate};
}

int FramePacing::SleepMillis(std::int64_t frameMicros, std::int64_t spentMicros) {
    const std::int64_t left = frameMicros - std::max<std::int64_t>(0, spentMicros);
    return left > 0 ? static_cast<int>(left / 1000) : 0;
}

} // namespace Engine
