/*
 * Adds each frame's delta to two running totals, one raw and one scaled.
 */
#include "engine/core/Time.h"

namespace Engine {

Time& Time::Main() {
    static Time time;
    return time;
}

void Time::BeginFrame(float unscaledDelta) {
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

// The time scale returns to 1 as well.
void Time::Reset() { *this = Time(); }

} // namespace Engine
