/*
 * Works out world placement from the local values and the chain of parents, on demand. The matrix
 * and the rotation are each kept once computed, and computing either one fills the same value in
 * every transform above. Setters change local values and then call Moved, which clears what was
 * kept from here down.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace Engine {
namespace {

// A zero parent scale gives zero, as no local scale could bring the world scale back.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

} // namespace

Transform* Transform::parent() const {
    GameObject* parent = owner_.parent();
    return parent ? &parent->transform() : nullptr;
}

void Transform::Forget() {
    // Cleared before the children are visited; a child with nothing kept ends the walk on its
    // branch.
    matrixKept_ = rotationKept_ = false;
    for (const auto& child : owner_.children()) child->transform().Moved();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if (matrixKept_) return world_;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* up = parent();
    world_ = up ? up->localToWorldMatrix() * local : local;
    matrixKept_ = true;
    return world_;
}

Vector3 Transform::position() const {
    const Transform* up = parent();
    // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
    return up ? up->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* up = parent();
    localPosition_ = up ? up->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
    Moved();
}

Quaternion Transform::rotation() const {
    if (rotationKept_) return worldRotation_;
    const Transform* up = parent();
    worldRotation_ = up ? up->rotation() * localRotation_ : localRotation_;
    rotationKept_ = true;
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* up = parent();
    localRotation_ = up ? Quaternion::Inverse(up->rotation()) * world : world;
    Moved();
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), localScale_) : localScale_;
}

void Transform::SetWorldPlacement(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    SetPosition(position);
    SetRotation(rotation);
    const Transform* up = parent();
    const Vector3 parentScale = up ? up->lossyScale() : Vector3::One();
    // Undoes the product in lossyScale: a world scale of 6 under a parent scale of 2 gives a local
    // 3.
    localScale_ = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                   SafeDivide(scale.z, parentScale.z)};
    Moved();
}

} // namespace Engine
