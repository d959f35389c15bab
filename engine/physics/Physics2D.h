// Point and ray queries against the 2D colliders of the loaded scenes. Only active
// colliders of active objects count; where several qualify equally, the oldest wins.
#pragma once

#include "engine/physics/Collider2D.h"

#include <limits>
#include <optional>

namespace Engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    float distance = 0.0f;
};

class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The oldest collider containing the point, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point);
    // The nearest collider along the ray within distance; one that contains the origin is
    // hit at distance 0. A ray without direction hits nothing.
    static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity);
};

} // namespace Engine
