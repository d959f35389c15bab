/*
 * Keeps scale and mirror sign apart and writes their product on each change: scale (2, 1, 1)
 * flipped becomes (-2, 1, 1).
 */
#include "framework/core/TransformBehaviour.h"

namespace Client::Framework::View {

void TransformBehaviour::SetScale(Engine::Vector3 scale) {
    _scale = scale;
    ApplyScale();
}

void TransformBehaviour::SetFlip(bool flip) {
    _flip = flip ? -1.0f : 1.0f;
    ApplyScale();
}

void TransformBehaviour::ApplyScale() {
    if (auto* transform = cachedTransform()) transform->SetLocalScale({_scale.x * _flip, _scale.y, _scale.z});
}

} // namespace Client::Framework::View
