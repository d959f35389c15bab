// A UI label: text in the game's font inside the element's rectangle, aligned, wrapped to
// the rectangle's width (Japanese lines end at phrases) or cut with "…", tinted, with an
// optional outline so that it reads on a busy background and a best fit that shrinks it.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <string>

namespace Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// Wrap: lines break to fit the width. Overflow: lines run on past it. Ellipsis: one line,
// cut at a whole character and ended with "…" when it is wider (the text itself stays whole).
enum class HorizontalWrapMode { Wrap, Overflow, Ellipsis };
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

    // Best fit: drawn at fontSize or, where that does not fit the rectangle, the largest size
    // down to `minSize` that does (0: off). Overflow mode fits the one line to the width; an
    // Ellipsis text is cut instead and keeps its size.
    int bestFitMinSize() const { return bestFitMinSize_; }
    void SetBestFit(int minSize) { bestFitMinSize_ = std::max(0, minSize); }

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
    int bestFitMinSize_ = 0;
};

} // namespace Engine
