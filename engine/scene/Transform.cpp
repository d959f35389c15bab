/*
 * Derives world placement by recursing up the parents, and turns world values back into local ones
 * by undoing the parent's part. Nothing is cached, so a moved parent shows at once, at a cost that
 * grows with depth.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace Engine {
namespace {

// An axis the parent scales to zero gets local scale 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

} // namespace

Transform* Transform::parent() const {
    GameObject* parent = owner_.parent();
    return parent ? &parent->transform() : nullptr;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* up = parent();
    return up ? up->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* up = parent();
    localPosition_ = up ? up->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
    const Transform* up = parent();
    return up ? up->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* up = parent();
    // The parent's inverse goes on the left, so that parent rotation times local rotation gives
    // the world rotation again.
    localRotation_ = up ? Quaternion::Inverse(up->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), localScale_) : localScale_;
}

void Transform::SetWorldPlacement(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    SetPosition(position);
    SetRotation(rotation);
    const Transform* up = parent();
    // World scale is the product along the chain, so a wanted 6 under a parent scale of 2 is
    // stored as 3.
    const Vector3 parentScale = up ? up->lossyScale() : Vector3::One();
    localScale_ = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                   SafeDivide(scale.z, parentScale.z)};
}

} // namespace Engine
