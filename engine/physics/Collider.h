// The base of the 3D colliders that Physics queries find. A collider is a shape in its
// object's local space, placed in the world by the object's world matrix.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/scene/Component.h"

#include <optional>

namespace Engine {

class Collider : public Component {
public:
    // Called by the queries: the distance along the ray (unit direction) at which it enters
    // this collider, 0 when it starts inside, nothing when it misses.
    virtual std::optional<float> IntersectRay(const Ray& ray) const = 0;
};

// A box given by its centre and size along the object's local axes; rotation and scale
// (even unequal scale) of the object apply.
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    std::optional<float> IntersectRay(const Ray& ray) const override;
};

// A sphere around its centre in local space. Its radius scales with the largest axis of
// the object's lossy scale, so it stays round.
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    // The world centre and radius.
    Vector3 worldCenter() const;
    float worldRadius() const;

    std::optional<float> IntersectRay(const Ray& ray) const override;
};

} // namespace Engine
