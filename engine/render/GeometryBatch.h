// Collects textured (or plain) convex polygons and hands them to SDL_RenderGeometry in as
// few calls as the draw order allows: consecutive polygons of one texture go together.
#pragma once

#include "engine/math/Color.h"

#include <SDL.h>

#include <span>
#include <vector>

namespace Engine {

// A colour as vertex colour bytes (tint and alpha).
SDL_Color ToSdlColor(Color color);

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Adds a convex polygon, drawn as a fan around its first vertex, with the texture
    // (nullptr: the vertex colours alone). Fewer than three vertices draw nothing.
    void AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon);
    // Draws what was collected. Call before anything else draws on the renderer.
    void Flush();

    // SDL_RenderGeometry calls made so far.
    int drawCalls() const { return drawCalls_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    bool reported_ = false;
};

} // namespace Engine
