// A sprite quad on its way to the screen: a convex polygon in camera space, clipped to the
// camera's depth range, then projected to pixels of the viewport.
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

#include <SDL.h>

#include <array>

namespace Engine {

struct ViewVertex {
    Vector3 position;  // camera space: +z is in front of the camera
    Vector2 uv;
};

struct ViewPolygon {
    // A quad clipped by two planes has at most six corners.
    static constexpr int kCapacity = 8;
    std::array<ViewVertex, kCapacity> vertices{};
    int count = 0;

    void Add(const ViewVertex& vertex) {
        if (count < kCapacity) vertices[count++] = vertex;
    }
};

// The part of the polygon with zNear <= z <= zFar (empty when none of it is).
ViewPolygon ClipToDepthRange(const ViewPolygon& polygon, float zNear, float zFar);

// A camera-space point in the pixels of a viewport of the given size (origin top-left, as
// SDL draws), through the camera's projection.
SDL_FPoint ProjectToViewport(const Matrix4x4& projection, Vector3 view, float viewportWidth, float viewportHeight);

} // namespace Engine
