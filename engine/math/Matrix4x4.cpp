/*
 * Builds transform and projection matrices, multiplies them, applies them to points and
 * directions, and inverts them. Entries are stored as m[column][row] and vectors are columns, so a
 * translation sits in m[3]. The builders assign only the entries that matter to them and need a
 * new matrix to start as the identity for the rest. The point and direction methods all go through
 * Multiply and differ in the w they pass in and in what they do with the w that comes out.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <numbers>

namespace Engine {

// Scales first, then rotates, then translates: each of the first three columns is a rotated axis
// times its scale. For 90 degrees about z, zz and wz are both 0.5, so column 0 is (0, 1, 0) and x
// turns into y.
Matrix4x4 Matrix4x4::TRS(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    // The formulas below hold only for a unit quaternion; another length would distort the axes.
    const Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0][0] = (1 - 2 * (yy + zz)) * scale.x;
    r.m[0][1] = (2 * (xy + wz)) * scale.x;
    r.m[0][2] = (2 * (xz - wy)) * scale.x;
    r.m[1][0] = (2 * (xy - wz)) * scale.y;
    r.m[1][1] = (1 - 2 * (xx + zz)) * scale.y;
    r.m[1][2] = (2 * (yz + wx)) * scale.y;
    r.m[2][0] = (2 * (xz + wy)) * scale.z;
    r.m[2][1] = (2 * (yz - wx)) * scale.z;
    r.m[2][2] = (1 - 2 * (xx + yy)) * scale.z;
    r.m[3][0] = position.x;
    r.m[3][1] = position.y;
    r.m[3][2] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // Looks down +z; clip z runs from -1 at the near plane to +1 at the far plane.
    const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    // fovYDegrees is the full vertical angle, and dividing by 360 gives half of it in radians: 90
    // degrees makes f 1.
    Matrix4x4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / (zFar - zNear);
    // Copies z into w, so the later division by w shrinks distant things. The identity's 1 in
    // m[3][3] must go, or w would be z + 1.
    r.m[2][3] = 1.0f;
    // With near 1 and far 3, m[2][2] is 2 and this is -3: z 1 gives -1 / 1 = -1, and z 3 gives 3 /
    // 3 = 1.
    r.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

// Maps the box to -1..1 on each axis, with near at -1 and far at +1. For left 0 and right 800 the
// scale is 0.0025 and the offset -1, so x 800 lands on 1. Opposite bounds must differ, or the
// divisions are by zero.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 2.0f / (zFar - zNear);
    r.m[3][0] = -(right + left) / (right - left);
    r.m[3][1] = -(top + bottom) / (top - bottom);
    r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// The product applies b first and then a, so the order of the operands matters.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k][row] * b.m[column][k];
            r.m[column][row] = sum;
        }
    return r;
}

Vector4 Matrix4x4::Multiply(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
    Vector4 r = Multiply({point.x, point.y, point.z, 1.0f});
    // In a perspective matrix w is z, so a point level with the eye has none to divide by and
    // comes back undivided.
    if (std::fabs(r.w) < 1e-12f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Skips the division by w, which suits matrices such as those of TRS, where w stays 1.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 point) const {
    Vector4 r = Multiply({point.x, point.y, point.z, 1.0f});
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 vector) const {
    // With w 0 the translation column drops out, while rotation and scale still apply.
    Vector4 r = Multiply({vector.x, vector.y, vector.z, 0.0f});
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion on the flat column-major array.
    const float* a = &m[0][0];
    // Both arrays use the layout of m, so a[12] is m[3][0]. inv collects the transposed cofactors,
    // which become the inverse once divided by the determinant.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A matrix that can't be inverted yields the identity, with no other sign to the caller. The
    // limit is absolute: a uniform scale of 1e-7 has a determinant of about 1e-21 and falls under
    // it too.
    if (std::fabs(det) < 1e-20f) return Identity();
    Matrix4x4 r;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return r;
}

} // namespace Engine
