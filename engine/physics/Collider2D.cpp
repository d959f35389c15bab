// Point and ray tests of the 2D colliders.
#include "engine/physics/Collider2D.h"

#include "engine/physics/RaySlab.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Moves the centre to the origin and undoes the rotation but not the scale, so shapes compared
// with the result must carry the scale themselves, as HalfExtents() does.
Vector2 Collider2D::Placement::ToLocal(Vector2 world) const { return RotateToLocal(world - center); }

// Applies the inverse rotation: for an object turned 90 degrees, world (0, 1) becomes local (1,
// 0).
Vector2 Collider2D::Placement::RotateToLocal(Vector2 direction) const {
    return {cosAngle * direction.x + sinAngle * direction.y, -sinAngle * direction.x + cosAngle * direction.y};
}

Collider2D::Placement Collider2D::PlacementOf(Vector2 offset) const {
    const Transform& transform = gameObject().transform();
    const Vector3 position = transform.position();
    const Vector3 lossy = transform.lossyScale();
    // The angle about z is where the rotation takes the x axis, seen in the plane.
    const Vector3 right = transform.rotation() * Vector3{1, 0, 0};
    // A tilt out of the plane shortens the projected x axis. Going through the angle gives a
    // cosine and sine of unit length again.
    const float angle = std::atan2(right.y, right.x);
    Placement placement{{}, {lossy.x, lossy.y}, std::cos(angle), std::sin(angle)};
    // Scale comes first, then rotation, then position. Offset (1, 0) with scale (2, 1), a 90
    // degree turn and position (5, 5) becomes (2, 0), then (0, 2), then centre (5, 7).
    const Vector2 scaled = Vector2::Scale(offset, placement.scale);
    placement.center = Vector2{position.x, position.y} +
                       Vector2{placement.cosAngle * scaled.x - placement.sinAngle * scaled.y,
                               placement.sinAngle * scaled.x + placement.cosAngle * scaled.y};
    return placement;
}

Vector2 BoxCollider2D::HalfExtents(const Placement& placement) const {
    // A mirrored object has a negative scale, and a negative half extent would make OverlapPoint()
    // reject every point. Size 2 at scale -3 gives 3.
    return {std::fabs(size.x * placement.scale.x) * 0.5f, std::fabs(size.y * placement.scale.y) * 0.5f};
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
    const Placement placement = PlacementOf(offset);
    const Vector2 local = placement.ToLocal(point);
    const Vector2 half = HalfExtents(placement);
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

std::optional<float> BoxCollider2D::IntersectRay(Vector2 origin, Vector2 direction) const {
    const Placement placement = PlacementOf(offset);
    const Vector2 o = placement.ToLocal(origin);
    const Vector2 d = placement.RotateToLocal(direction);  // a rotation keeps distances
    const Vector2 half = HalfExtents(placement);
    // The frame is centred on the box, so its bounds are simply minus and plus the half extents.
    return Detail::RaySlab<2>({o.x, o.y}, {d.x, d.y}, {-half.x, -half.y}, {half.x, half.y});
}

float CircleCollider2D::WorldRadius(const Placement& placement) const {
    // Radius 0.5 at scale (2, -3) gives 1.5.
    return std::fabs(radius) * std::max(std::fabs(placement.scale.x), std::fabs(placement.scale.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const {
    const Placement placement = PlacementOf(offset);
    return (point - placement.center).Length() <= WorldRadius(placement);
}

std::optional<float> CircleCollider2D::IntersectRay(Vector2 origin, Vector2 direction) const {
    const Placement placement = PlacementOf(offset);
    const Vector2 from = origin - placement.center;
    // Rotation cannot change a circle, so the ray stays in world axes and only its dot products
    // with the centre offset are needed.
    return Detail::RayBall(Vector2::Dot(from, from), Vector2::Dot(from, direction), WorldRadius(placement));
}

} // namespace Engine
