/*
 * Turns anchors, pivot, offset and size into rectangles, and those into screen pixels. A frame is
 * found by recursing up the parents to a root canvas or the whole screen, then placing each
 * RectTransform inside its parent's frame on the way back down. No frame is cached here, so every
 * lookup repeats that climb; callers that already hold the parent's frame can pass it in instead.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace Engine {

Rect RectFrame::ToScreen() const {
    const Vector2 a = ToScreen(Vector2{rect.x, rect.y});
    const Vector2 b = ToScreen(Vector2{rect.x + rect.width, rect.y + rect.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

RectFrame RectFrame::Screen() {
    // Engine::Screen must stay qualified: inside RectFrame a plain Screen names this function.
    return {{0, 0, static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height())}, {0, 0}, {1, 1}};
}

Rect RectTransform::LocalRect(const Rect& parent) const {
    const Vector2 parentMin{parent.x, parent.y}, parentSize{parent.width, parent.height};
    const Vector2 anchorLow = parentMin + Vector2::Scale(anchorMin_, parentSize);
    const Vector2 anchorHigh = parentMin + Vector2::Scale(anchorMax_, parentSize);
    // With anchors 0 and 1 in a parent 200 wide, a sizeDelta of -20 gives 180; pivot 0.5 and no
    // offset then put the low edge at 100 - 90 = 10.
    const Vector2 size = anchorHigh - anchorLow + sizeDelta_;
    const Vector2 pivotAt = anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot_) + anchoredPosition_;
    const Vector2 low = pivotAt - Vector2::Scale(pivot_, size);
    return {low.x, low.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    const Rect placed = LocalRect(FrameOf(gameObject()).rect);
    return {-pivot_.x * placed.width, -pivot_.y * placed.height, placed.width, placed.height};
}

RectFrame RectTransform::PlaceIn(const RectFrame& parent) const {
    const Rect own = LocalRect(parent.rect);
    const Vector2 pivotAt{own.x + pivot_.x * own.width, own.y + pivot_.y * own.height};
    const Vector3 localScale = gameObject().transform().localScale();
    const Vector2 scale{localScale.x, localScale.y};
    // Scaling about the pivot: a point p of this frame sits at pivot + scale * (p - pivot)
    // in the parent's.
    return {own, parent.ToScreen(pivotAt - Vector2::Scale(scale, pivotAt)), Vector2::Scale(parent.scale, scale)};
}

Rect RectTransform::screenRect() const { return FrameOf(gameObject()).ToScreen(); }

void RectTransform::SetPivotScreenPosition(Vector2 screen) {
    const GameObject* parent = gameObject().parent();
    SetPivotScreenPosition(screen, parent ? FrameOf(*parent) : RectFrame::Screen());
}

void RectTransform::SetPivotScreenPosition(Vector2 screen, const RectFrame& frame) {
    // A parent scaled to zero on an axis is divided by 1 instead, which keeps the position finite.
    const auto safe = [](float v) { return v == 0.0f ? 1.0f : v; };
    const Vector2 local{(screen.x - frame.origin.x) / safe(frame.scale.x), (screen.y - frame.origin.y) / safe(frame.scale.y)};
    const Vector2 parentMin{frame.rect.x, frame.rect.y}, parentSize{frame.rect.width, frame.rect.height};
    const Vector2 anchorLow = parentMin + Vector2::Scale(anchorMin_, parentSize);
    const Vector2 anchorHigh = parentMin + Vector2::Scale(anchorMax_, parentSize);
    // Inverts LocalRect's pivot formula, so the two must change together.
    anchoredPosition_ = local - (anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot_));
}

RectFrame RectTransform::FrameOf(const GameObject& object) {
    // Tested first, so a root canvas ends the climb and its own RectTransform is not consulted.
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rootFrame();
    const RectFrame parent = object.parent() ? FrameOf(*object.parent()) : RectFrame::Screen();
    const auto* own = object.GetComponent<RectTransform>();
    return own ? own->PlaceIn(parent) : parent;
}

RectFrame RectTransform::FrameIn(const GameObject& object, const RectFrame& parentFrame) {
    // Must follow the same rules as FrameOf, or both would place one object differently.
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rootFrame();
    const auto* own = object.GetComponent<RectTransform>();
    return own ? own->PlaceIn(parentFrame) : parentFrame;
}

} // namespace Engine
