// Frames of game time until a condition holds: for what arrives from another thread (the
// advert layer's events), with a short real pause between frames so the worker gets its turn.
#pragma once

#include "engine/runtime/Harness.h"

#include <chrono>
#include <functional>
#include <thread>

namespace Testing {

inline bool RunUntil(Engine::Harness& harness, const std::function<bool()>& done, float seconds = 10) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        if (done()) return true;
        harness.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

} // namespace Testing
