// The placement of a UI element: a rectangle laid out against its parent's by anchors, a
// pivot, an offset and a size, as the game's screens were built. The object's Transform
// localScale scales the rectangle (and its children) about the pivot.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace Engine {

class GameObject;

// A layout frame: the rectangle children are laid out against, in the frame's own units,
// and how those units land on the screen: screen pixel = origin + scale * unit (origin
// bottom-left of the screen).
struct RectFrame {
    Rect rect;
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};

    Vector2 ToScreen(Vector2 local) const { return origin + Vector2::Scale(scale, local); }
    // The rectangle in screen pixels (a negative scale mirrors it but keeps it well formed).
    Rect ToScreen() const;
    // The whole screen, one unit a pixel (for elements outside any canvas).
    static RectFrame Screen();
};

class RectTransform : public Component {
public:
    // Fractions of the parent's rectangle where the corners are anchored.
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor) { anchorMin_ = anchor; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor) { anchorMax_ = anchor; }
    // The point of the own rectangle (fractions, origin bottom-left) that the position
    // places and that scaling keeps in place.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }
    // The pivot's offset from the anchors' reference point, in canvas units.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position) { anchoredPosition_ = position; }
    // The size beyond what the anchors span.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }

    // The own rectangle relative to the pivot, in canvas units, before scaling.
    Rect rect() const;
    // Where the element is on the screen, in pixels, origin bottom-left.
    Rect screenRect() const;
    // Moves the element so that its pivot is at a screen point (pixels, origin
    // bottom-left): how a label follows something in the world.
    void SetPivotScreenPosition(Vector2 screen);
    // The same, given the frame of the parent (FrameOf the parent, or RectFrame::Screen()
    // for a root), for a caller that places many children of one parent.
    void SetPivotScreenPosition(Vector2 screen, const RectFrame& parentFrame);

    // The element's frame within its parent's (the renderer walks the tree with it).
    RectFrame PlaceIn(const RectFrame& parent) const;
    // The frame an object's content is laid out in: a root canvas's, else its own
    // RectTransform's within its parent's, else its parent's.
    static RectFrame FrameOf(const GameObject& object);
    // FrameOf an object whose parent's frame is known (RectFrame::Screen() for a root).
    static RectFrame FrameIn(const GameObject& object, const RectFrame& parentFrame);

private:
    Rect LocalRect(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
};

} // namespace Engine
