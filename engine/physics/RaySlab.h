// The ray tests shared by the 3D and 2D colliders: against a box axis-aligned in the space
// the ray is given in, and against a ball (sphere or circle).
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace Engine::Detail {

// The ray origin + t * direction against the box [lo, hi] in N dimensions: the first t >= 0
// at which the ray is inside (0 when it starts inside), or nothing.
template <int N>
std::optional<float> RaySlab(const float (&origin)[N], const float (&direction)[N], const float (&lo)[N],
                             const float (&hi)[N]) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    for (int i = 0; i < N; ++i) {
        if (std::fabs(direction[i]) < 1e-12f) {
            // Parallel to this pair of faces: inside between them or never.
            if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / direction[i];
        float t2 = (hi[i] - origin[i]) / direction[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::fmax(enter, t1);
        leave = std::fmin(leave, t2);
        if (enter > leave) return std::nullopt;
    }
    if (leave < 0.0f) return std::nullopt;
    return std::fmax(enter, 0.0f);
}

// A unit ray against a ball, from the offset of the ray's origin to the ball's centre:
// its squared length and its length along the ray. The first t >= 0 at which the ray is
// inside (0 when it starts inside), or nothing.
inline std::optional<float> RayBall(float offsetLengthSquared, float offsetAlongRay, float radius) {
    const float c = offsetLengthSquared - radius * radius;
    if (c <= 0.0f) return 0.0f;  // starts inside
    const float discriminant = offsetAlongRay * offsetAlongRay - c;
    if (discriminant < 0.0f) return std::nullopt;
    const float t = -offsetAlongRay - std::sqrt(discriminant);
    if (t < 0.0f) return std::nullopt;  // behind the origin
    return t;
}

} // namespace Engine::Detail
