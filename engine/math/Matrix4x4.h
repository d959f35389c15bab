// A 4x4 float matrix in column-major order (m[column][row]), for object placement and
// camera projection.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

    float At(int row, int column) const { return m[column][row]; }
    float& At(int row, int column) { return m[column][row]; }

    // The inverse, or the identity when the matrix cannot be inverted.
    Matrix4x4 Inverse() const;
    // Transforms a point (w = 1, divided by the resulting w).
    Vector3 MultiplyPoint(Vector3 point) const;
    // Transforms a point ignoring projection (faster; for placement matrices).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // Transforms a direction (w = 0).
    Vector3 MultiplyVector(Vector3 vector) const;
    Vector4 Multiply(Vector4 v) const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

} // namespace Engine
