// The one-time start-up of the application, run by the first scene's start hook. It
// runs once per process; later scenes' calls do nothing.
#pragma once

#include <functional>

namespace Client::Framework {

class Boot {
public:
    static void Initialize();
    static bool initialized() { return initialized_; }
    // Back to the state before start-up (tests).
    static void Reset() { initialized_ = false; }

private:
    static inline bool initialized_ = false;
};

} // namespace Client::Framework
