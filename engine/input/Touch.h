// One finger on the screen as a frame sees it: where it is (pixels, origin bottom-left),
// how far it moved since the last frame and its phase.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

} // namespace Engine
