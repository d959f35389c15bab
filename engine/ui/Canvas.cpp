/*
 * Derives the canvas's scale and root frame from the current screen size on each call. Width alone
 * sets the scale: 1280x2400 pixels against a 640 reference give scale 2 and a 640x1200 root.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"

namespace Engine {

float Canvas::scaleFactor() const {
    return referenceResolution_.x > 0 ? static_cast<float>(Screen::width()) / referenceResolution_.x : 1.0f;
}

RectFrame Canvas::rootFrame() const {
    const float scale = scaleFactor();
    return {{0, 0, static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale},
            {0, 0},
            {scale, scale}};
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* above = gameObject().parent(); above; above = above->parent())
        if (above->GetComponent<Canvas>()) return false;
    return true;
}

} // namespace Engine
