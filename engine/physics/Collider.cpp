// Ray tests of the 3D colliders.
#include "engine/physics/Collider.h"

#include "engine/physics/RaySlab.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

float Determinant3x3(const Matrix4x4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

} // namespace

std::optional<float> BoxCollider::IntersectRay(const Ray& ray) const {
    // Test in the box's own space, where it is axis-aligned. The placement is affine, so the
    // ray's parameter there is still the world distance along the unit world direction.
    const Matrix4x4 toWorld = gameObject().transform().localToWorldMatrix();
    if (std::fabs(Determinant3x3(toWorld)) < 1e-12f) return std::nullopt;  // flattened to nothing
    const Matrix4x4 toLocal = toWorld.Inverse();
    const Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
    const Vector3 d = toLocal.MultiplyVector(ray.direction);
    const Vector3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    const Vector3 lo = center - half, hi = center + half;
    return Detail::RaySlab<3>({o.x, o.y, o.z}, {d.x, d.y, d.z}, {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z});
}

Vector3 SphereCollider::worldCenter() const { return gameObject().transform().TransformPoint(center); }

float SphereCollider::worldRadius() const {
    const Vector3 scale = gameObject().transform().lossyScale();
    return std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

std::optional<float> SphereCollider::IntersectRay(const Ray& ray) const {
    const Vector3 offset = ray.origin - worldCenter();
    return Detail::RayBall(Vector3::Dot(offset, offset), Vector3::Dot(offset, ray.direction), worldRadius());
}

} // namespace Engine
