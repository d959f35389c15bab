// The common base of the game's components, with cached accessors for its transform and
// scene object, and the two hooks every component may override.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Client::Framework {

class SystemBehaviour : public Engine::Component {
public:
    // The component's scene object, looked up again if the cached one has gone.
    Engine::GameObject* cachedSceneObject();
    Engine::Transform* cachedTransform();

    virtual void Initialize() {}
    // Sets the scene object's active flag.
    virtual void SetActive(bool sw);

private:
    Engine::Ref<Engine::GameObject> _sceneObject;
};

} // namespace Client::Framework
