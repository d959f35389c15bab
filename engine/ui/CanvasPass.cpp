/*
 * Walks the UI hierarchy and turns pictures and labels into textured quads for a shared geometry
 * batch. Draw picks and sorts the root canvases, and DrawObject descends through each one, handing
 * every child the frame its parent was placed in. DrawImage and DrawText convert from the frame's
 * units to SDL pixels and append to the batch, so the order of the walk is the order of painting.
 * The world, frame height, canvas scale and count live in members that Draw sets before
 * descending, so the helpers rely on being called from it.
 */
#include "engine/ui/CanvasPass.h"

#include "engine/render/GeometryBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/World.h"
#include "engine/text/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

struct Corners {
    float left, top, right, bottom;  // SDL pixels, y down; left > right when mirrored
};

// A rectangle of the frame's units on the frame (mirrored if the frame's scale is negative).
Corners CornersOf(const RectFrame& frame, const Rect& rect, int frameHeight) {
    // Screen points have y up and SDL has y down, so the edges swap: in a frame 1000 high, a
    // rectangle from y 100 to 150 gets top 850 and bottom 900.
    const Vector2 low = frame.ToScreen(Vector2{rect.x, rect.y});
    const Vector2 high = frame.ToScreen(Vector2{rect.x + rect.width, rect.y + rect.height});
    const float height = static_cast<float>(frameHeight);
    return {low.x, height - high.y, high.x, height - low.y};
}

// Texture coordinates: left, top, right, bottom.
std::array<SDL_Vertex, 4> Quad(const Corners& at, SDL_Color color, std::array<float, 4> uv = {0, 0, 1, 1}) {
    return {{{{at.left, at.top}, color, {uv[0], uv[1]}},
             {{at.right, at.top}, color, {uv[2], uv[1]}},
             {{at.right, at.bottom}, color, {uv[2], uv[3]}},
             {{at.left, at.bottom}, color, {uv[0], uv[3]}}}};
}

std::array<float, 4> SpriteUv(const Sprite& sprite) {
    // The caller must have checked that the texture exists; the floor of 1 only prevents a
    // division by zero. A 32x32 rect at (64, 0) in a 128x64 texture gives 0.5, 0, 0.75, 0.5.
    const float width = static_cast<float>(std::max(sprite.texture()->width(), 1));
    const float height = static_cast<float>(std::max(sprite.texture()->height(), 1));
    const Rect& r = sprite.rect();
    return {r.x / width, r.y / height, (r.x + r.width) / width, (r.y + r.height) / height};
}

HorizontalAlignment HorizontalOf(TextAnchor anchor) {
    switch (anchor) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return HorizontalAlignment::Center;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return HorizontalAlignment::Right;
    default: return HorizontalAlignment::Left;
    }
}

// 0 top, 1 middle, 2 bottom.
int VerticalOf(TextAnchor anchor) { return static_cast<int>(anchor) / 3; }

} // namespace

int CanvasPass::Draw(const World& world, int frameHeight) {
    frameHeight_ = frameHeight;
    drawn_ = 0;
    world_ = &world;
    std::vector<Canvas*> canvases = world.FindObjectsOfType<Canvas>();
    // A nested canvas is reached while walking its parent's hierarchy, so keeping it here would
    // draw it twice. Its own sorting order therefore has no effect.
    std::erase_if(canvases, [](const Canvas* canvas) { return !canvas->isRootCanvas(); });
    // Stable, so canvases of equal order keep the sequence in which the world returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (const Canvas* canvas : canvases) {
        canvasScale_ = canvas->scaleFactor();
        DrawObject(canvas->gameObject(), canvas->rootFrame(), true);
    }
    batch_.Flush();
    return drawn_;
}

void CanvasPass::DrawObject(const GameObject& object, const RectFrame& parent, bool canvasRoot) {
    // Returning here skips the whole subtree, so children of an inactive object stay hidden
    // whatever their own state.
    if (!object.activeSelf() || object.destroyed()) return;
    // A root canvas already has its frame from rootFrame(). An object without a RectTransform
    // passes its parent's frame on unchanged.
    const auto* placement = canvasRoot ? nullptr : object.GetComponent<RectTransform>();
    const RectFrame frame = placement ? placement->PlaceIn(parent) : parent;
    for (const auto& component : object.components()) {
        if (component->destroyed()) continue;
        // The world knows each component's types: no cast per element and frame.
        if (const auto* image = world_->As<Image>(*component)) DrawImage(*image, frame);
        else if (const auto* text = world_->As<Text>(*component)) DrawText(*text, frame);
    }
    for (const auto& child : object.children()) DrawObject(*child, frame, false);
}

void CanvasPass::DrawImage(const Image& image, const RectFrame& frame) {
    if (image.color().a <= 0.0f) return;
    const Corners at = CornersOf(frame, frame.rect, frameHeight_);
    const SDL_Color color = ToSdlColor(image.color());
    const auto& sprite = image.sprite();
    if (!sprite || !sprite->texture()) {
        batch_.AddPolygon(nullptr, Quad(at, color));
    } else if (SDL_Texture* texture = textures_.Get(sprite->texture())) {
        batch_.AddPolygon(texture, Quad(at, color, SpriteUv(*sprite)));
    } else {
        // With no texture to be had, nothing is drawn or counted; the plain rectangle is only for
        // images that have no sprite or texture set.
        return;
    }
    ++drawn_;
}

// Text is rendered at the canvas's scale and stretched with the elements' own scaling, so
// that a label growing or shrinking in a tween is not rendered again each frame. The outline
// goes under the glyphs, and colour glyphs over them untinted.
void CanvasPass::DrawText(const Text& text, const RectFrame& frame) {
    if (text.text().empty() || text.color().a <= 0.0f) return;
    const float unit = canvasScale_ > 0.0f ? canvasScale_ : 1.0f;  // pixels per unit as rendered
    const Rect& box = frame.rect;
    TextRequest request;
    request.text = text.text();
    // Size 24 at canvas scale 1.5 is rendered at 36 pixels.
    request.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * unit)));
    const int boxWidth = std::max(1, static_cast<int>(box.width * unit));
    // Width 0 is what Overflow sends, so boxWidth is kept at 1 or more, lest a collapsed box be
    // taken for it.
    request.wrapWidth = text.horizontalOverflow() == HorizontalWrapMode::Overflow ? 0 : boxWidth;
    request.ellipsis = text.horizontalOverflow() == HorizontalWrapMode::Ellipsis;
    request.maxHeight = text.verticalOverflow() == VerticalWrapMode::Truncate ? std::max(1, static_cast<int>(box.height * unit)) : 0;
    if (text.bestFitMinSize() > 0) {
        request.minPixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.bestFitMinSize()) * unit)));
        // Fitting uses the box width even under Overflow, where wrapWidth is 0.
        request.fitWidth = boxWidth;
    }
    request.alignment = HorizontalOf(text.alignment());
    request.lineSpacing = text.lineSpacing();
    const bool outlined = text.outlineWidth() > 0.0f && text.outlineColor().a > 0.0f;
    // A thin outline still gets one pixel: 0.3 units at scale 1 would otherwise round to 0.
    request.outlineWidth = outlined ? std::max(1, static_cast<int>(std::lround(text.outlineWidth() * unit))) : 0;
    const RenderedText& rendered = texts_.Get(request);
    if (!rendered.texture) return;
    // The rendered size includes padding on both sides. It is taken off so that alignment goes by
    // the text itself, and added back for the quad. At unit 2, a width of 220 with padding 10
    // gives pad 5 and width 100.
    const float pad = static_cast<float>(rendered.padding) / unit;
    const float width = static_cast<float>(rendered.width) / unit - 2 * pad, height = static_cast<float>(rendered.height) / unit - 2 * pad;
    // Negative when the text is larger than its box: centred text then spills over both sides
    // equally, right-aligned text over the left.
    const float slackX = box.width - width, slackY = box.height - height;
    const float left = box.x + (request.alignment == HorizontalAlignment::Left ? 0.0f
                                : request.alignment == HorizontalAlignment::Center ? slackX / 2 : slackX);
    const int vertical = VerticalOf(text.alignment());
    // The frame's y points up, so top alignment adds the whole slack and bottom alignment none.
    const float bottom = box.y + (vertical == 0 ? slackY : vertical == 1 ? slackY / 2 : 0.0f);
    Corners at = CornersOf(frame, {left - pad, bottom - pad, width + 2 * pad, height + 2 * pad}, frameHeight_);
    // Whole pixels, so that an unscaled label is copied texel for texel.
    at = {std::round(at.left), std::round(at.top), std::round(at.right), std::round(at.bottom)};
    if (rendered.outlineTexture) {
        Color ring = text.outlineColor();
        // The outline fades along with its text: alpha 0.8 under a text alpha of 0.5 is drawn at
        // 0.4.
        ring.a *= text.color().a;
        batch_.AddPolygon(rendered.outlineTexture, Quad(at, ToSdlColor(ring)));
    }
    batch_.AddPolygon(rendered.texture, Quad(at, ToSdlColor(text.color())));
    if (rendered.colorTexture) batch_.AddPolygon(rendered.colorTexture, Quad(at, ToSdlColor({1, 1, 1, text.color().a})));
    // A label counts once, however many layers it added.
    ++drawn_;
}

// The pass keeps references to the caches and batch in the draw tools, so these must outlive it.
void AddCanvasPass(Renderer& renderer) { renderer.AddOverlay(std::make_unique<CanvasPass>(renderer.drawTools())); }

} // namespace Engine
