/*
 * Drives a UI element's rectangle, scale and sprite through references that are filled on first
 * use and again when they read as empty. Scale and flip are stored here and combined whenever
 * either changes, while position and size go straight to the rectangle. Without the rectangle or
 * image, the setters that need it do nothing and the getters return a default vector.
 */
#include "framework/core/RectTransformBehaviour.h"

namespace Client::Framework::View {

Engine::RectTransform* RectTransformBehaviour::cachedRectTransform() {
    if (!rectTransform) {
        if (auto* object = cachedSceneObject())
            if (auto* found = object->GetComponent<Engine::RectTransform>())
                rectTransform = found->RefTo<Engine::RectTransform>();
    }
    return rectTransform.get();
}

void RectTransformBehaviour::SetScale(Engine::Vector3 scale) {
    _scale = scale;
    ApplyScale();
}

void RectTransformBehaviour::SetFlip(bool flip) {
    // Only the sign is kept, so passing true twice leaves the element mirrored instead of turning
    // it back.
    _flip = flip ? -1.0f : 1.0f;
    ApplyScale();
}

void RectTransformBehaviour::ApplyScale() {
    // A scale of (2, 3, 1) with the flip set is written as (-2, 3, 1); _scale itself stays
    // positive.
    if (auto* transform = cachedTransform()) transform->SetLocalScale({_scale.x * _flip, _scale.y, _scale.z});
}

Engine::Vector2 RectTransformBehaviour::position() {
    auto* rect = cachedRectTransform();
    return rect ? rect->anchoredPosition() : Engine::Vector2{};
}

void RectTransformBehaviour::SetPosition(Engine::Vector2 position) {
    if (auto* rect = cachedRectTransform()) rect->SetAnchoredPosition(position);
}

Engine::Vector2 RectTransformBehaviour::size() {
    auto* rect = cachedRectTransform();
    return rect ? rect->sizeDelta() : Engine::Vector2{};
}

void RectTransformBehaviour::SetSize(Engine::Vector2 size) {
    if (auto* rect = cachedRectTransform()) rect->SetSizeDelta(size);
}

Engine::Image* UIImageBehaviour::cachedImage() {
    if (!_image) {
        if (auto* object = cachedSceneObject())
            if (auto* found = object->GetComponent<Engine::Image>()) _image = found->RefTo<Engine::Image>();
    }
    return _image.get();
}

void UIImageBehaviour::SetImage(std::shared_ptr<Engine::Sprite> sprite) {
    if (auto* image = cachedImage()) image->SetSprite(std::move(sprite));
}

} // namespace Client::Framework::View
