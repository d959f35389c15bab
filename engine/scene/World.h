// Everything that lives in the running program: the active scene, the scene of the
// objects that survive scene loads, and the routines. Structural changes (destroy, scene
// load) are queued and applied at one point, the end of the frame.
#pragma once

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    // The program's world.
    static World& Current();

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new, active root object of the active scene.
    GameObject& CreateObject(std::string name);
    // Queued: the object (with its children) or component goes at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Moves the object's root into the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }

    // Scenes are built by name: the builder creates the scene's objects.
    void RegisterScene(std::string name, SceneBuilder builder);
    // Queued: at the end of the frame the active scene is replaced by a new one built
    // by its builder. Objects that survive scene loads stay.
    void LoadScene(std::string_view name);

    // The object at a path of names from a root of the loaded scenes ("Canvas/Footer"),
    // active or not; nullptr when there is none.
    GameObject* Find(std::string_view path) const;

    // Active components of type T in the loaded scenes, oldest first.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

    RoutineScheduler& routines() { return routines_; }

    // The phases of a frame, in the order the frame loop runs them.
    void RunStarts();
    void RunUpdates();
    void RunGui();
    void NotifyPause(bool paused);
    void ApplyDestroys();
    void ApplySceneLoad();

    // Destroys everything at once, without OnDestroy hooks, and starts an empty scene
    // (tests, shutdown).
    void Clear();

private:
    friend class GameObject;

    int NextInstanceId() { return ++lastInstanceId_; }
    void Register(std::shared_ptr<Component> component) { components_.push_back(std::move(component)); }
    void Wake(Component& component);
    template <class Hook>
    void Invoke(Component& component, const char* hookName, Hook&& hook);
    // Calls the hook of every started, active component that existed when the pass began.
    template <class Call>
    void ForEachRunning(const char* hookName, Call&& call);
    void RemoveObject(GameObject& object);
    void DestroyScene(Scene& scene);

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad"};
    std::vector<std::shared_ptr<Component>> components_;  // every live component, oldest first
    std::vector<std::weak_ptr<GameObject>> pendingObjects_;
    std::vector<std::weak_ptr<Component>> pendingComponents_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::optional<std::string> pendingScene_;
    RoutineScheduler routines_;
    int lastInstanceId_ = 0;
};

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& component : components_)
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && component->isActiveAndEnabled()) return typed;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& component : components_)
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && component->isActiveAndEnabled())
            found.push_back(typed);
    return found;
}

} // namespace Engine
