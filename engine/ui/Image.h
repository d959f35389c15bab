// A UI picture: a sprite stretched over the element's rectangle, or a plain rectangle of
// its colour when it has no sprite; tinted by the colour either way.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Engine {

class Image : public Component, public IColorTarget, public ISpriteTarget {
public:
    std::shared_ptr<Sprite> sprite() const override { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) override { sprite_ = std::move(sprite); }
    Color color() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }

    // Whether a press can land on the picture; an effect drawn over the controls is not.
    bool raycastTarget = true;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
};

} // namespace Engine
