/*
 * Reaches the scene object through a cached reference, refilled when empty; the transform accessor
 * and the active switch build on it and tolerate null.
 */
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

Engine::GameObject* SystemBehaviour::cachedSceneObject() {
    if (!_sceneObject) _sceneObject = gameObject().ref();
    return _sceneObject.get();
}

Engine::Transform* SystemBehaviour::cachedTransform() {
    Engine::GameObject* object = cachedSceneObject();
    return object ? &object->transform() : nullptr;
}

void SystemBehaviour::SetActive(bool sw) {
    if (auto* object = cachedSceneObject()) object->SetActive(sw);
}

} // namespace Client::Framework
