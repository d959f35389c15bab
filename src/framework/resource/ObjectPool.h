// Makes scene objects from templates and reuses the ones handed back. Everything it makes
// lives under the pool's own object and goes with the scene.
#pragma once

#include "engine/resource/Template.h"
#include "framework/core/Singletons.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Client::Framework {

class ObjectPool : public SceneSingleton<ObjectPool> {
public:
    // An idle object made from the template, activated, or a new one at the origin.
    Engine::GameObject* CreateObject(const std::shared_ptr<Engine::Template>& prefab);
    // The same with the template loaded by the resource manager; nullptr (after the
    // assertions) when it was not loaded.
    Engine::GameObject* CreateObject(const std::string& templateName);
    template <class T>
    T* CreateObject(const std::shared_ptr<Engine::Template>& prefab) {
        Engine::GameObject* object = CreateObject(prefab);
        return object ? object->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* CreateObject(const std::string& templateName) {
        Engine::GameObject* object = CreateObject(templateName);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Hands an object back: deactivated and moved under the pool, world placement kept.
    void DestroyPool(Engine::GameObject& go);
    bool IsContain(const Engine::GameObject& obj) const;

    // Template identity -> the objects made from it, oldest first.
    std::map<int, std::vector<Engine::Ref<Engine::GameObject>>> pooledObjects;
};

// Creates objects by template through the scene's pool.
class ObjectGenerater {
public:
    static Engine::GameObject* Create(const std::string& name);
    static Engine::GameObject* Create(const std::shared_ptr<Engine::Template>& prefab);
    template <class T>
    static T* Create(const std::string& name) {
        Engine::GameObject* object = Create(name);
        return object ? object->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Create(const std::shared_ptr<Engine::Template>& prefab) {
        Engine::GameObject* object = Create(prefab);
        return object ? object->GetComponent<T>() : nullptr;
    }
};

} // namespace Client::Framework
