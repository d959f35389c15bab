// The base of the 2D colliders that Physics2D queries find: shapes in the world XY plane,
// placed by their object's world position, lossy scale and rotation about z.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

#include <optional>

namespace Engine {

class Collider2D : public Component {
public:
    // Called by the queries: whether the world point lies inside or on the edge.
    virtual bool OverlapPoint(Vector2 point) const = 0;
    // Called by the queries: the distance along the ray (unit direction) at which it enters
    // this collider, 0 when it starts inside, nothing when it misses.
    virtual std::optional<float> IntersectRay(Vector2 origin, Vector2 direction) const = 0;

protected:
    // Where the object puts the collider in the plane.
    struct Placement {
        Vector2 center;  // the object's position plus the scaled, rotated offset
        Vector2 scale;   // the object's lossy x and y scale
        float cosAngle = 1.0f, sinAngle = 0.0f;  // of the object's rotation about z

        // A world point in the collider's frame (centred, unrotated, unscaled distances).
        Vector2 ToLocal(Vector2 world) const;
        Vector2 RotateToLocal(Vector2 direction) const;
    };
    Placement PlacementOf(Vector2 offset) const;
};

// A rectangle of the given size around the offset, in the object's scale and rotation.
class BoxCollider2D : public Collider2D {
public:
    Vector2 offset;
    Vector2 size{1, 1};

    bool OverlapPoint(Vector2 point) const override;
    std::optional<float> IntersectRay(Vector2 origin, Vector2 direction) const override;

private:
    Vector2 HalfExtents(const Placement& placement) const;
};

// A circle around the offset; its radius scales with the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
public:
    Vector2 offset;
    float radius = 0.5f;

    bool OverlapPoint(Vector2 point) const override;
    std::optional<float> IntersectRay(Vector2 origin, Vector2 direction) const override;

private:
    float WorldRadius(const Placement& placement) const;
};

} // namespace Engine
