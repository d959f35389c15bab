// Draws a sprite in the world: a quad of the sprite's size around its pivot, in the
// object's local XY plane, tinted by a colour. The Renderer draws every active one.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Engine {

class SpriteRenderer : public Component, public IColorTarget, public ISpriteTarget {
public:
    std::shared_ptr<Sprite> sprite() const override { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) override { sprite_ = std::move(sprite); }
    Color color() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }

    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    // Lower layers are drawn first whatever their depth: the ground under everything on it.
    int sortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    // Among sprites at the same depth, higher orders are drawn later (on top).
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
    int sortingLayer_ = 0;
    int sortingOrder_ = 0;
};

} // namespace Engine
