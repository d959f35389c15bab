// Plain float vectors, as positions, directions, scales and colours' kin. Unity-like
// conventions throughout the engine: x right, y up, z forward (into the screen).
#pragma once

#include <cmath>

namespace Engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vector2 operator*(float s, Vector2 a) { return a * s; }
    // There is no zero check, so the divisor has to be tested beforehand, as Physics2D::Raycast
    // does with the length.
    friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Compares components exactly, with no tolerance; a NaN component makes a vector unequal even
    // to itself.
    friend bool operator==(Vector2 a, Vector2 b) = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Multiplies axis by axis, as when a scale is applied to an offset: (2, 3) and (4, 0.5) give
    // (8, 1.5).
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: between 0 and 10, t = 1.5 gives 15.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vector3 a, Vector3 b) = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        float length = Length();
        // Vectors too short to have a reliable direction become exactly zero instead of being
        // divided by almost nothing. Physics::RaycastAll relies on this to recognise a ray without
        // direction.
        return length > 1e-5f ? *this / length : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

// w starts at 0, which a matrix treats as a direction; a point needs w set to 1.
struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    friend bool operator==(Vector4 a, Vector4 b) = default;
};

} // namespace Engine
