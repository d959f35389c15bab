// A colour laid over the whole frame by the renderer, after the scene, the UI and the GUI
// pass: a scene fade. Each active one is drawn, in creation order; alpha 0 draws nothing.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Engine {

class ScreenCover : public Component {
public:
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Engine
