/*
 * Holds the owning pointers to a scene's root objects; removal hands the pointer back so the
 * object can outlive it, or null if it is no root here.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine {

void Scene::AddRoot(std::shared_ptr<GameObject> object) { roots_.push_back(std::move(object)); }

std::shared_ptr<GameObject> Scene::RemoveRoot(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& root) { return root.get() == &object; });
    if (it == roots_.end()) return nullptr;
    auto removed = std::move(*it);
    roots_.erase(it);
    return removed;
}

} // namespace Engine
