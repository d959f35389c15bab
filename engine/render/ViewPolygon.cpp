/*
 * Cuts a camera-space polygon to the depth range, near plane first and then far, and projects
 * single points to pixels. Clipping comes before projection, where a depth near zero would blow up
 * the division by w.
 */
#include "engine/render/ViewPolygon.h"

#include <cmath>

namespace Engine {
namespace {

ViewVertex Between(const ViewVertex& a, const ViewVertex& b, float t) {
    return {Vector3::Lerp(a.position, b.position, t), Vector2::Lerp(a.uv, b.uv, t)};
}

// One Sutherland-Hodgman step against the plane z = limit, keeping the side where
// `inside` holds.
template <class Inside>
ViewPolygon ClipAgainst(const ViewPolygon& polygon, float limit, Inside inside) {
    ViewPolygon out;
    for (int i = 0; i < polygon.count; ++i) {
        const ViewVertex& current = polygon.vertices[i];
        const ViewVertex& next = polygon.vertices[(i + 1) % polygon.count];
        const bool currentIn = inside(current.position.z), nextIn = inside(next.position.z);
        if (currentIn) out.Add(current);
        if (currentIn != nextIn) {
            // The ends lie on opposite sides, so their depths differ and the divisor isn't zero.
            // From z = 2 to 6 with limit 3, t = 0.25, and position and uv are both taken there.
            const float t = (limit - current.position.z) / (next.position.z - current.position.z);
            out.Add(Between(current, next, t));
        }
    }
    return out;
}

} // namespace

ViewPolygon ClipToDepthRange(const ViewPolygon& polygon, float zNear, float zFar) {
    ViewPolygon nearClipped = ClipAgainst(polygon, zNear, [zNear](float z) { return z >= zNear; });
    return ClipAgainst(nearClipped, zFar, [zFar](float z) { return z <= zFar; });
}

SDL_FPoint ProjectToViewport(const Matrix4x4& projection, Vector3 view, float viewportWidth, float viewportHeight) {
    const Vector4 clip = projection.Multiply({view.x, view.y, view.z, 1.0f});
    const float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // Clip space runs from -1 to 1 with y up, pixels from 0 with y down: x / w = 0.5 in an 800
    // wide viewport gives 600.
    return {(clip.x / w + 1.0f) * 0.5f * viewportWidth, (1.0f - clip.y / w) * 0.5f * viewportHeight};
}

} // namespace Engine
