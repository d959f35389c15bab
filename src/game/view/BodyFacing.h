// Keeps a flat body picture square to the camera and mirrors it to the side the pet is
// heading, so a pet turned about its vertical axis still reads as walking that way.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class GameObject;
class SpriteRenderer;
}

namespace Client::Game::View {

class BodyFacing : public Engine::Component {
public:
    // The object whose heading counts (the pet itself).
    Engine::Ref<Engine::GameObject> heading;

protected:
    void Update() override;
};

} // namespace Client::Game::View
