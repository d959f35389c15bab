// Ray queries against the 3D colliders of the loaded scenes. Only active colliders of
// active objects count.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"

#include <limits>
#include <optional>
#include <vector>

namespace Engine {

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray meets within maxDistance; a collider the ray starts in is
    // met at distance 0. Of colliders met at the same distance, the oldest wins. A ray
    // without direction meets nothing.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity);
    // Every collider the ray meets within maxDistance, nearest first (equal distances:
    // oldest first).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
};

} // namespace Engine
