// Frame time as the frame loop drives it: the frame's delta, time since start-up and the
// time scale. Game time (scaled) is what waits and animations count in.
#pragma once

#include <cstdint>

namespace Engine {

class Time {
public:
    static Time& Main();

    // Called by the frame loop at the start of each frame with the real time that passed.
    void BeginFrame(float unscaledDelta);
    // Back to the state at start-up (tests).
    void Reset();

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since start-up.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    std::int64_t frameCount() const { return frameCount_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
};

} // namespace Engine
