/*
 * Builds the view and projection matrices from the camera's placement and lens fields, and
 * converts points between world and screen. The way to the screen goes through both matrices; the
 * way back undoes the projection by plain arithmetic in ViewportDepthToWorld, so the two must
 * agree on field of view, size and aspect. The const matrix getters write to kept copies, so
 * calling them on one camera from several threads needs a lock.
 */
#include "engine/camera/Camera.h"

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Engine {

Camera* Camera::main() {
    // Searched anew at each call, so a caller needing it often may want to hold on to the result
    // for the frame.
    for (Camera* camera : World::Current().FindObjectsOfType<Camera>())
        if (camera->gameObject().tag() == "MainCamera") return camera;
    return nullptr;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A rect of {0.5, 0, 0.5, 1} on a 1920x1080 screen gives {960, 0, 960, 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect pixels = pixelRect();
    // A viewport without height, as with a zero-sized screen, counts as square instead of dividing
    // by zero.
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

namespace {

template <std::size_t N>
bool SameBits(const std::array<float, N>& a, const std::array<float, N>& b) {
    // Stricter than ==: 0.0 and -0.0 differ and merely cause a rebuild, while a NaN with the same
    // bits matches.
    return std::memcmp(a.data(), b.data(), sizeof(float) * N) == 0;
}

} // namespace

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Placement without scale: a scaled camera object does not zoom.
    const Transform& transform = gameObject().transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    const ViewKey key{position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
    if (viewKept_ && SameBits(key, viewKey_)) return view_;
    // TRS takes camera space to world space, so its inverse is the view. Points in front of the
    // camera get a positive z.
    view_ = Matrix4x4::TRS(position, rotation, Vector3::One()).Inverse();
    viewKey_ = key;
    viewKept_ = true;
    return view_;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float ratio = aspect();
    // The lens fields are public and no setter marks a change, so the key holds each input,
    // including the ratio, which follows the screen size.
    const ProjectionKey key{orthographic ? 1.0f : 0.0f, fieldOfView, orthographicSize, nearClipPlane, farClipPlane, ratio};
    if (projectionKept_ && SameBits(key, projectionKey_)) return projection_;
    if (!orthographic) {
        projection_ = Matrix4x4::Perspective(fieldOfView, ratio, nearClipPlane, farClipPlane);
    } else {
        // A size of 5 at a ratio of 1.6 gives a half width of 8: the view is 16 by 10 units.
        const float halfWidth = orthographicSize * ratio;
        projection_ = Matrix4x4::Orthographic(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane,
                                              farClipPlane);
    }
    projectionKey_ = key;
    projectionKept_ = true;
    return projection_;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = projectionMatrix().Multiply({view.x, view.y, view.z, 1.0f});
    // In perspective, w nears zero for points level with the camera; the floor avoids a division
    // by zero and yields very large coordinates.
    const float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    const Rect pixels = pixelRect();
    // Maps -1..1 to pixels: 0.5 in an 800 pixel wide viewport at x 0 gives 1.5 * 0.5 * 800 = 600.
    // A point behind the camera still gets x and y; its negative z tells it apart.
    return {pixels.x + (clip.x / w + 1.0f) * 0.5f * pixels.width, pixels.y + (clip.y / w + 1.0f) * 0.5f * pixels.height,
            view.z};
}

Vector3 Camera::ViewportDepthToWorld(float ndcX, float ndcY, float viewDepth) const {
    Vector3 view;
    if (orthographic) {
        view = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, viewDepth};
    } else {
        // Dividing by 360 both halves the angle and turns degrees into radians: 60 degrees at
        // depth 10 gives 10 * tan(30°), about 5.77.
        const float halfHeight = viewDepth * std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
        view = {ndcX * halfHeight * aspect(), ndcY * halfHeight, viewDepth};
    }
    const Transform& transform = gameObject().transform();
    return Matrix4x4::TRS(transform.position(), transform.rotation(), Vector3::One()).MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect pixels = pixelRect();
    // Reverses the mapping in WorldToScreenPoint: pixel 600 of 800 becomes 0.75 * 2 - 1 = 0.5.
    const float ndcX = (screen.x - pixels.x) / pixels.width * 2.0f - 1.0f;
    const float ndcY = (screen.y - pixels.y) / pixels.height * 2.0f - 1.0f;
    return ViewportDepthToWorld(ndcX, ndcY, screen.z);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // Two points on the same pixel serve both projections: the rays fan out in perspective and run
    // parallel in orthographic. Distances along the ray count from the near plane, not from the
    // camera.
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, farClipPlane});
    return {nearPoint, (farPoint - nearPoint).Normalized()};
}

} // namespace Engine
