// Where a scene object is: position, rotation and scale relative to its parent, and the
// world placement that follows from the chain of parents. Every scene object has one.
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    // The parent's transform, or nullptr for a root.
    Transform* parent() const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        Moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) {
        localRotation_ = rotation;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        Moved();
    }

    // World placement, from the chain of parents. The world matrix and rotation are kept
    // until this transform or one above it changes, or the object changes parent.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    // The world scale, ignoring any shear the parents' rotations and scales make.
    Vector3 lossyScale() const;
    // Sets the local values that give this world placement under the present parent
    // (how a change of parent keeps an object where it is).
    void SetWorldPlacement(Vector3 position, const Quaternion& rotation, Vector3 scale);

    Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }

    // Called by the object when its parent changes.
    void ParentChanged() { Moved(); }

private:
    // Drops the kept world values here and below. A transform whose values are both gone
    // has none kept below it either (they are computed from the parent's), so the walk
    // stops there.
    void Moved() {
        if (matrixKept_ || rotationKept_) Forget();
    }
    void Forget();

    GameObject& owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable bool matrixKept_ = false;
    mutable bool rotationKept_ = false;
};

} // namespace Engine
