/*
 * Builds, combines and applies rotations held as quaternions. Euler() chains three AngleAxis()
 * turns through the product operator, and eulerAngles() reads the same angles back from rotation
 * matrix terms, wrapped by Wrap360(). Rotating a vector and inverting by conjugate both assume
 * unit length, so values built from raw components should pass through Normalized() first.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// std::fmod keeps the sign of its input, so -30 stays -30 and is lifted to 330. A tiny negative
// such as -1e-9 rounds to exactly 360 when lifted, which the last line turns into 0 to keep the
// range half-open.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 unit = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
}

Vector3 Quaternion::eulerAngles() const {
    // The inverse of Euler(): from the rotation matrix of q = Ry * Rx * Rz.
    const Quaternion q = Normalized();
    // Rounding can push the sine slightly past 1, where std::asin would return NaN.
    const float sinX = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: fold the z turn into y.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    // Dividing by a length this close to zero would give huge or NaN components.
    if (length < 1e-8f) return Identity();
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& from, float t) {
    Quaternion b = from;
    float cosine = Dot(a, b);
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter arc.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    // Nearly equal rotations make sin(angle) approach zero below, so they are blended linearly and
    // brought back to unit length.
    if (cosine > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float angle = std::acos(cosine);
    float sa = std::sin((1.0f - t) * angle) / std::sin(angle);
    float sb = std::sin(t * angle) / std::sin(angle);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

// The order matters: (a * b) applied to a vector turns it by b first, then by a.
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, Vector3 v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

} // namespace Engine
