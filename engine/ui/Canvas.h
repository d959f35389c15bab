// The root of a UI: a screen-space overlay drawn over every camera. Its elements are laid
// out for the phone's 640x1136 and scaled to the screen by width.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas : public Component {
public:
    // Canvases draw in rising order; later ones on top.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The whole canvas: as wide as the reference, as tall as the screen allows.
    RectFrame rootFrame() const;
    // Not inside another canvas (a nested one is laid out as an element of its parent's).
    bool isRootCanvas() const;

private:
    int sortingOrder_ = 0;
    Vector2 referenceResolution_{640, 1136};
};

} // namespace Engine
