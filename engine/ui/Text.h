// A UI label: text in the game's font inside the element's rectangle, aligned, wrapped to
// the rectangle's width (Japanese breaks between characters) and tinted, with an optional
// outline so that it reads on a busy background.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <string>

namespace Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// Wrap: lines break to fit the width. Overflow: lines run on past it.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate: lines below the rectangle are not drawn. Overflow: they are.
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Component, public IColorTarget {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // In canvas units.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    Color color() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    // Times the font's line height.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }
    // A ring of the colour around the glyphs, `width` canvas units wide (0: none). It fades
    // with the text's own alpha.
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    void SetOutline(Color color, float width) {
        outlineColor_ = color;
        outlineWidth_ = width;
    }

private:
    std::string text_;
    int fontSize_ = 14;
    Color color_ = Color::Black();
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    Color outlineColor_ = Color::Black();
    float outlineWidth_ = 0.0f;
};

} // namespace Engine
