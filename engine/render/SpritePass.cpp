/*
 * Turns sprite renderers into clipped, projected polygons for the geometry batch. Prepare stores
 * the projection and viewport size, then collects the drawable sprites in view space and sorts
 * them; the counting, describing and drawing methods all work on that stored list by index.
 * DrawItem builds a sprite's quad, splits it if perspective requires, and DrawCell clips, projects
 * and queues each piece. The list holds plain pointers to the renderers, so it must be prepared
 * again before use once any of them may have been destroyed.
 */
#include "engine/render/SpritePass.h"

#include "engine/camera/Camera.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/ViewPolygon.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

// SDL interpolates texture coordinates linearly on screen; a quad tilted away from a
// perspective camera is cut into a grid so that the error stays small.
constexpr int kTiltedCells = 4;
constexpr float kTiltTolerance = 0.02f;

// The order runs round the quad, so the four corners form a polygon as they stand. Across relies
// on it too.
struct Corners {
    std::array<ViewVertex, 4> at;  // bottom-left, bottom-right, top-right, top-left
};

Corners QuadCorners(const Sprite& sprite, const SpriteRenderer& renderer, const Matrix4x4& toView) {
    const Vector2 size = sprite.size();
    const Vector2 pivot = sprite.pivot();
    // The pivot lands on the local origin: a sprite 16 by 32 units with pivot (0.5, 0.5) spans -8
    // to 8 and -16 to 16. Rotation and scale therefore act about the pivot.
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    const Rect& rect = sprite.rect();
    // At least 1, so an empty texture can't cause a division by zero.
    const float textureWidth = static_cast<float>(std::max(sprite.texture()->width(), 1));
    const float textureHeight = static_cast<float>(std::max(sprite.texture()->height(), 1));
    // Pixels become fractions of the texture: x 16 and width 16 in a texture 64 wide give 0.25 to
    // 0.5. Rows count down from the top, so the top edge has the smaller v.
    float u0 = rect.x / textureWidth, u1 = (rect.x + rect.width) / textureWidth;
    float vTop = rect.y / textureHeight, vBottom = (rect.y + rect.height) / textureHeight;
    // Flipping swaps texture coordinates and leaves the corners alone, so the picture mirrors
    // inside the same rectangle even when the pivot is off centre.
    if (renderer.flipX()) std::swap(u0, u1);
    if (renderer.flipY()) std::swap(vTop, vBottom);
    return {{ViewVertex{toView.MultiplyPoint3x4({x0, y0, 0}), {u0, vBottom}},
             ViewVertex{toView.MultiplyPoint3x4({x1, y0, 0}), {u1, vBottom}},
             ViewVertex{toView.MultiplyPoint3x4({x1, y1, 0}), {u1, vTop}},
             ViewVertex{toView.MultiplyPoint3x4({x0, y1, 0}), {u0, vTop}}}};
}

int CellsFor(const Corners& corners, bool orthographic) {
    // Without perspective, linear interpolation on screen is exact and one cell is enough.
    if (orthographic) return 1;
    float nearest = corners.at[0].position.z, farthest = nearest;
    for (const ViewVertex& corner : corners.at) {
        nearest = std::min(nearest, corner.position.z);
        farthest = std::max(farthest, corner.position.z);
    }
    // A nearest depth of zero or less means that the quad reaches the camera's plane, where a
    // relative tolerance has no meaning, so it is cut into the grid.
    return nearest > 0.0f && farthest - nearest <= kTiltTolerance * nearest ? 1 : kTiltedCells;
}

// The point at fractions (s, t) across the quad.
ViewVertex Across(const Corners& c, float s, float t) {
    const Vector3 bottom = Vector3::Lerp(c.at[0].position, c.at[1].position, s);
    // From corner 3 to corner 2, so that s runs left to right along the top edge just as it does
    // along the bottom.
    const Vector3 top = Vector3::Lerp(c.at[3].position, c.at[2].position, s);
    const Vector2 uvBottom = Vector2::Lerp(c.at[0].uv, c.at[1].uv, s);
    const Vector2 uvTop = Vector2::Lerp(c.at[3].uv, c.at[2].uv, s);
    return {Vector3::Lerp(bottom, top, t), Vector2::Lerp(uvBottom, uvTop, t)};
}

} // namespace

int SpritePass::Draw(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, float viewportWidth,
                     float viewportHeight) {
    Prepare(camera, sprites, viewportWidth, viewportHeight);
    return DrawRange(camera, 0, items_.size());
}

void SpritePass::Prepare(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, float viewportWidth,
                         float viewportHeight) {
    projection_ = camera.projectionMatrix();
    viewportWidth_ = viewportWidth;
    viewportHeight_ = viewportHeight;
    // Sorting needs the layers and depths of the collected items, so this order is fixed.
    Collect(camera, sprites);
    SortBackToFront();
}

int SpritePass::DrawRange(const Camera& camera, std::size_t first, std::size_t last) {
    int drawn = 0;
    for (std::size_t i = first; i < last && i < items_.size(); ++i)
        if (DrawItem(items_[i], camera)) ++drawn;
    // Flushed before returning because the caller may switch the viewport or the render target
    // next, and queued geometry would then land in the wrong place.
    batch_.Flush();
    return drawn;
}

std::size_t SpritePass::BackdropCount() const {
    // Layers come first in the sort, so the sprites with a negative layer form the front of the
    // list. Layers -2, -1, 0 and 3 give 2, which is also the index where live drawing starts.
    std::size_t count = 0;
    while (count < items_.size() && items_[count].sprite->sortingLayer() < 0) ++count;
    return count;
}

void SpritePass::DescribeBackdrop(std::size_t count, BackdropKey& key) const {
    key.items.clear();
    for (std::size_t i = 0; i < count && i < items_.size(); ++i) {
        const SpriteRenderer& renderer = *items_[i].sprite;
        const auto& sprite = renderer.sprite();
        // Everything that changes a sprite's look has to be in the key, or a kept picture would go
        // stale. The version catches edited pixels, and the matrix catches movement of either the
        // sprite or the camera.
        key.items.push_back({sprite, sprite->texture()->version(), items_[i].toView, renderer.color(), renderer.flipX(),
                             renderer.flipY()});
    }
}

void SpritePass::Collect(const Camera& camera, const std::vector<SpriteRenderer*>& sprites) {
    items_.clear();
    const Matrix4x4 worldToCamera = camera.worldToCameraMatrix();
    for (const SpriteRenderer* renderer : sprites) {
        const auto& sprite = renderer->sprite();
        // The other methods use the sprite and its texture without checking, so items lacking
        // either must be left out here. Fully transparent sprites would add nothing to the
        // picture.
        if (!sprite || !sprite->texture() || renderer->color().a <= 0.0f) continue;
        const Matrix4x4 toView = worldToCamera * renderer->gameObject().transform().localToWorldMatrix();
        // The depth is that of the pivot, the quad's local origin, so a tilted or large sprite is
        // sorted by that one point.
        items_.push_back({renderer, toView, toView.GetPosition().z});
    }
}

void SpritePass::SortBackToFront() {
    // Stable: sprites at the same layer, depth and order keep their creation order.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // The layer decides first, then the farther sprite, and the sorting order only between
        // exactly equal depths. In one layer, a sprite at depth 10 with order 5 is drawn before
        // one at depth 8 with order 0.
        if (a.sprite->sortingLayer() != b.sprite->sortingLayer()) return a.sprite->sortingLayer() < b.sprite->sortingLayer();
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sprite->sortingOrder() < b.sprite->sortingOrder();
    });
}

bool SpritePass::DrawItem(const Item& item, const Camera& camera) {
    const auto& sprite = item.sprite->sprite();
    const Corners corners = QuadCorners(*sprite, *item.sprite, item.toView);
    SDL_Texture* texture = textures_.Get(sprite->texture());
    if (!texture) return false;
    const SDL_Color color = ToSdlColor(item.sprite->color());
    const int cells = CellsFor(corners, camera.orthographic);
    // One cell gives step 1 and four give 0.25, both exact in floating point, so neighbouring
    // cells get identical edge fractions.
    const float step = 1.0f / static_cast<float>(cells);
    bool drawn = false;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column) {
            const float s0 = static_cast<float>(column) * step, t0 = static_cast<float>(row) * step;
            ViewPolygon cell;
            cell.Add(Across(corners, s0, t0));
            cell.Add(Across(corners, s0 + step, t0));
            cell.Add(Across(corners, s0 + step, t0 + step));
            cell.Add(Across(corners, s0, t0 + step));
            // DrawCell stands on the left so that it runs for every cell; the other way round, the
            // first visible cell would stop the rest from being drawn.
            drawn = DrawCell(cell, texture, color, camera) || drawn;
        }
    return drawn;
}

bool SpritePass::DrawCell(const ViewPolygon& cell, SDL_Texture* texture, SDL_Color color, const Camera& camera) {
    // Clipped before projecting, because a point at or behind a perspective camera has no usable
    // place on screen. Clipping can add corners, hence the loop over visible.count rather than
    // four, and it can leave fewer than three, which have no area.
    const ViewPolygon visible = ClipToDepthRange(cell, camera.nearClipPlane, camera.farClipPlane);
    if (visible.count < 3) return false;
    std::array<SDL_Vertex, ViewPolygon::kCapacity> vertices;
    SDL_FRect bounds{};
    for (int i = 0; i < visible.count; ++i) {
        const ViewVertex& corner = visible.vertices[i];
        SDL_FPoint point = ProjectToViewport(projection_, corner.position, viewportWidth_, viewportHeight_);
        // Flat 2D scenes (tile maps) put sprites edge to edge: corners projected one by one
        // land a hair apart and leave a seam of background. On whole pixels they meet.
        if (camera.orthographic) point = {std::round(point.x), std::round(point.y)};
        vertices[i] = {point, color, {corner.uv.x, corner.uv.y}};
        // The first corner seeds the box; starting from zero would stretch it to the viewport's
        // corner and let cells outside pass the test below.
        if (i == 0) bounds = {point.x, point.y, point.x, point.y};  // as min x, min y, max x, max y
        bounds = {std::min(bounds.x, point.x), std::min(bounds.y, point.y), std::max(bounds.w, point.x),
                  std::max(bounds.h, point.y)};
    }
    // Drops only cells wholly outside; one that touches or crosses an edge is queued in full and
    // cut by the viewport. A sprite with no queued cell is left out of the count.
    if (bounds.w < 0 || bounds.h < 0 || bounds.x > viewportWidth_ || bounds.y > viewportHeight_) return false;
    batch_.AddPolygon(texture, std::span<const SDL_Vertex>(vertices.data(), static_cast<std::size_t>(visible.count)));
    return true;
}

} // namespace Engine
