// The 3D ray queries: every active collider, tested one by one.
#include "engine/physics/Physics.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace Engine {

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    const Vector3 direction = ray.direction.Normalized();
    // The exact comparison works because Normalized() returns a true zero vector for a direction
    // that is too short.
    if (direction == Vector3::Zero()) return hits;
    // Colliders expect a unit direction; with it, distances are in world units and comparable with
    // maxDistance.
    const Ray unit{ray.origin, direction};
    for (Collider* collider : World::Current().FindObjectsOfType<Collider>()) {
        const std::optional<float> distance = collider->IntersectRay(unit);
        if (distance && *distance <= maxDistance) hits.push_back({collider, unit.GetPoint(*distance), *distance});
    }
    // A stable sort keeps colliders at equal distance in the order the world listed them, which
    // decides ties in Raycast() too.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

} // namespace Engine
