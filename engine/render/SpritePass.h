// One camera's share of the world: the sprites it sees, sorted back to front by their
// depth in front of it (then by sorting order), each as textured triangles. The sprites
// of the background layers (below 0) come first: they are the camera's backdrop.
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/render/BackdropCache.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace Engine {

class Camera;
class GeometryBatch;
class SpriteRenderer;
class TextureCache;
struct ViewPolygon;

class SpritePass {
public:
    SpritePass(TextureCache& textures, GeometryBatch& batch) : textures_(textures), batch_(batch) {}

    // Draws the sprites into the camera's viewport, which must be the renderer's present
    // one (size in pixels given). Returns how many were drawn (at least partly in view).
    int Draw(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, float viewportWidth,
             float viewportHeight);

    // The same in steps: Prepare sorts the sprites the camera may see, DrawRange draws
    // items [first, last) of them (and flushes). Returns how many were drawn.
    void Prepare(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, float viewportWidth,
                 float viewportHeight);
    int DrawRange(const Camera& camera, std::size_t first, std::size_t last);
    std::size_t size() const { return items_.size(); }
    // How many of the prepared items, from the first, lie on background layers.
    std::size_t BackdropCount() const;
    // What the first `count` items are drawn from, into the key's items.
    void DescribeBackdrop(std::size_t count, BackdropKey& key) const;

private:
    struct Item {
        const SpriteRenderer* sprite;
        Matrix4x4 toView;
        float depth;
    };

    void Collect(const Camera& camera, const std::vector<SpriteRenderer*>& sprites);
    void SortBackToFront();
    // The sprite's quad in camera space, in cells small enough for its tilt.
    bool DrawItem(const Item& item, const Camera& camera);
    bool DrawCell(const ViewPolygon& cell, SDL_Texture* texture, SDL_Color color, const Camera& camera);

    TextureCache& textures_;
    GeometryBatch& batch_;
    std::vector<Item> items_;  // kept between frames to spare the allocations
    Matrix4x4 projection_;
    float viewportWidth_ = 0.0f;
    float viewportHeight_ = 0.0f;
};

} // namespace Engine
