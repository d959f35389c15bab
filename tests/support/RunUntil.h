// Frames of game time until a condition holds: for what arrives from another thread (the
// advert layer's events), with a short real pause between frames so the worker gets its turn.
#pragma once

#include "engine/runtime/Harness.h"

#include <chrono>
#include <functional>
#include <thread>

namespace Testing {

inline bool RunUntil(Engine::Harness& harness, const std::function<bool()>& done, float seconds = 10) {
    // The frames of game time asked for, and on a slow machine (a sanitizer build on two
    // cores) more until the worker has had twenty real seconds: only a case about to fail
    // runs longer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int frame = 0; frame < static_cast<int>(seconds * 60) || std::chrono::steady_clock::now() < until; ++frame) {
        if (done()) return true;
        harness.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

} // namespace Testing
