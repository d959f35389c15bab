// Component bases for UI elements: a cached UI rectangle with a scale and a mirror flag
// (mirroring is a negative x scale), its position and size; and, on top, a cached image.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace Client::Framework::View {

class RectTransformBehaviour : public SystemBehaviour {
public:
    // The object's UI rectangle, looked up again if the cached one has gone.
    Engine::RectTransform* cachedRectTransform();

    Engine::Vector3 scale() const { return _scale; }
    void SetScale(Engine::Vector3 scale);
    bool flip() const { return _flip < 0.0f; }
    void SetFlip(bool flip);
    // The rectangle's anchored position and size delta, read and written through.
    Engine::Vector2 position();
    void SetPosition(Engine::Vector2 position);
    Engine::Vector2 size();
    void SetSize(Engine::Vector2 size);

private:
    void ApplyScale();

    Engine::Ref<Engine::RectTransform> rectTransform;
    float _flip = 1.0f;
    Engine::Vector3 _scale{1, 1, 1};
};

class UIImageBehaviour : public RectTransformBehaviour {
public:
    Engine::Image* cachedImage();
    void SetImage(std::shared_ptr<Engine::Sprite> sprite);

private:
    Engine::Ref<Engine::Image> _image;
};

} // namespace Client::Framework::View
