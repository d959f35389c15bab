// Component bases that wrap the object's sprite renderer behind a cached accessor: a colour
// kept even before a renderer exists, placement, scale, and images from the resource manager.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <string>

namespace Client::Framework::View {

namespace Detail {

// The shared body of SpriteBehaviour and ModelBehaviour, which are distinct bases: a model
// view is not a sprite view. Kind only keeps the two instantiations apart.
template <int Kind>
class RendererBehaviour : public SystemBehaviour {
public:
    // The renderer, looked up again if the cached one has gone; nullptr when there is none.
    Engine::SpriteRenderer* cachedSpriteRenderer() {
        if (!_rendrer) {
            if (auto* object = cachedSceneObject())
                if (auto* found = object->template GetComponent<Engine::SpriteRenderer>())
                    _rendrer = found->template RefTo<Engine::SpriteRenderer>();
        }
        return _rendrer.get();
    }

    void SetActive(bool sw) override {
        if (auto* t = cachedTransform()) t->gameObject().SetActive(sw);
    }
    virtual void SetColor(Engine::Color col) {
        color = col;
        if (auto* renderer = cachedSpriteRenderer()) renderer->SetColor(col);
    }
    virtual Engine::Color GetColor() { return color; }
    virtual void SelfDestroy();
    virtual Engine::Vector3 GetPosition() { return cachedTransform()->localPosition(); }
    virtual void SetPosition(float x, float y, float z) { SetPosition(Engine::Vector3{x, y, z}); }
    virtual void SetPosition(Engine::Vector3 pos) { cachedTransform()->SetLocalPosition(pos); }

    // Shows the named image of a loaded sheet; a missing one is asserted and clears the image.
    void CreateSprite(const std::string& sprite_sheet, const std::string& sprite_name);
    void UpdateSprite(std::shared_ptr<Engine::Sprite> sprite) {
        if (auto* renderer = cachedSpriteRenderer()) renderer->SetSprite(std::move(sprite));
    }
    void SetScale(float scale) { cachedTransform()->SetLocalScale({scale, scale, scale}); }

protected:
    Engine::Ref<Engine::SpriteRenderer> _rendrer;
    Engine::Color color = Engine::Color::White();
};

} // namespace Detail

class SpriteBehaviour : public Detail::RendererBehaviour<0> {};
class ModelBehaviour : public Detail::RendererBehaviour<1> {};

} // namespace Client::Framework::View
