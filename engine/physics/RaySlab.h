// The ray-against-box test shared by the 3D and 2D box colliders: the box is axis-aligned
// in the space the ray is given in.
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

} // namespace Engine::Detail
