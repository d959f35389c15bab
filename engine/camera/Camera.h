// A camera: what part of the world the picture shows, and the conversions between world
// points, screen points (pixels, origin bottom-left) and rays. It looks along its +z.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/scene/Component.h"

#include <array>

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // The first active camera whose object is tagged "MainCamera", or nullptr.
    static Camera* main();

    bool orthographic = false;
    float fieldOfView = 60.0f;       // vertical, degrees
    float orthographicSize = 5.0f;   // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;              // cameras draw in rising depth
    Rect rect{0, 0, 1, 1};           // the viewport, as fractions of the screen
    bool clearToColor = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The viewport in pixels.
    Rect pixelRect() const;
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // Screen x and y in pixels; z is the depth in world units in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: z is the depth in front of the camera at which the point is placed.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vector3 screen) const;

private:
    // The point at normalised device coordinates (x, y) and view depth z.
    Vector3 ViewportDepthToWorld(float ndcX, float ndcY, float viewDepth) const;

    // Both matrices are asked for many times a frame (every label follows a pet through
    // them) and change rarely: each is kept with the values it was made from, compared
    // bit for bit, so that a kept one is exactly the one that would be made.
    using ViewKey = std::array<float, 7>;        // position, rotation
    using ProjectionKey = std::array<float, 6>;  // orthographic, field of view, size, near, far, aspect
    mutable ViewKey viewKey_{};
    mutable Matrix4x4 view_;
    mutable bool viewKept_ = false;
    mutable ProjectionKey projectionKey_{};
    mutable Matrix4x4 projection_;
    mutable bool projectionKept_ = false;
};

} // namespace Engine
