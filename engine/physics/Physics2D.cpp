// The 2D queries: every active 2D collider, tested one by one.
#include "engine/physics/Physics2D.h"

#include "engine/scene/World.h"

namespace Engine {

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    for (Collider2D* collider : World::Current().FindObjectsOfType<Collider2D>())
        if (collider->OverlapPoint(point)) return collider;
    return nullptr;
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    const float length = direction.Length();
    if (!(length > 1e-6f)) return std::nullopt;
    const Vector2 unit = direction / length;
    std::optional<RaycastHit2D> nearest;
    for (Collider2D* collider : World::Current().FindObjectsOfType<Collider2D>()) {
        const std::optional<float> at = collider->IntersectRay(origin, unit);
        // Strictly nearer only, so that the oldest keeps a tie.
        if (at && *at <= distance && (!nearest || *at < nearest->distance))
            nearest = RaycastHit2D{collider, origin + unit * *at, *at};
    }
    return nearest;
}

} // namespace Engine
