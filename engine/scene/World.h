// Everything that lives in the running program: the active scene, the scene of the
// objects that survive scene loads, and the routines. Structural changes (destroy, scene
// load) are queued and applied at one point, the end of the frame.
#pragma once

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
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

    // Active components of type T in the loaded scenes, oldest first. Each type asked for
    // gets a list of its live components, kept from then on as components come and go, so
    // that a look-up costs the components of that type, not a cast of every component.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    // The component as a T, or nullptr: dynamic_cast's answer, read from the world's lists
    // (for the drawing passes, which ask it of every element every frame).
    template <class T>
    T* As(Component& component) const;

    RoutineScheduler& routines() { return routines_; }

    // The phases of a frame, in the order the frame loop runs them.
    void RunStarts();
    void RunUpdates();
    void RunGui();
    // Whether a running component with an OnGUI hook wants to show anything this frame.
    bool HasGuiWork() const;
    void NotifyPause(bool paused);
    void ApplyDestroys();
    void ApplySceneLoad();

    // Destroys everything at once, without OnDestroy hooks, and starts an empty scene
    // (tests, shutdown).
    void Clear();

private:
    friend class GameObject;

    // The live components of one type (or of its subtypes), oldest first, each with its
    // pointer as that type; and the bit that marks them in Component::kinds_ (0 once the
    // 64 bits are taken: those types are cast).
    struct TypeList {
        void* (*cast)(Component&);
        std::uint64_t bit = 0;
        std::vector<std::pair<Component*, void*>> live;
        // For an interface: where it lies in each component type met, from the component
        // (fixed for a type), so that only a type's first cast is a dynamic_cast.
        std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> across;
    };
    template <class T>
    static void* CastTo(Component& component) {
        return dynamic_cast<T*>(&component);
    }
    template <class T>
    TypeList& ListOf() const;
    TypeList& MakeList(std::type_index type, void* (*cast)(Component&)) const;
    void AddToLists(Component& component) const;
    void DropRemovedFromLists();

    int NextInstanceId() { return ++lastInstanceId_; }
    void Register(std::shared_ptr<Component> component);
    void Wake(Component& component);
    // An awoken component that has not started waits again for its start (its object became
    // active after the start pass had set it aside).
    void QueueStart(Component& component);
    template <class Hook>
    void Invoke(Component& component, const char* hookName, Hook&& hook);
    // Calls the hook of every started, active component that existed when the pass began.
    template <class Call>
    void ForEachRunning(const std::vector<Component*>& list, const char* hookName, Call&& call);
    static void FindHooks(Component& component);
    void MarkRemoved(Component& component);
    void RemoveObject(GameObject& object);
    void DestroyScene(Scene& scene);

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad"};
    std::vector<std::shared_ptr<Component>> components_;  // every live component, oldest first
    // Those of them whose type has an Update / OnGUI hook, oldest first (kept alive by components_).
    std::vector<Component*> updaters_;
    std::vector<Component*> guiHooks_;
    std::vector<std::weak_ptr<GameObject>> pendingObjects_;
    std::vector<std::weak_ptr<Component>> pendingComponents_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::optional<std::string> pendingScene_;
    RoutineScheduler routines_;
    int lastInstanceId_ = 0;
    // Components are numbered as they are added; those that woke and have not started
    // (nor gone) wait here in that order while their object is active; one met inactive is
    // set aside until its object becomes active again.
    std::uint64_t lastSequence_ = 0;
    std::set<std::pair<std::uint64_t, Component*>> toStart_;
    // Made on a type's first look-up; the map's nodes stay put, so the lists can be held.
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;
    mutable int usedBits_ = 0;
    // Tells this world from every other one, even one made where a gone one was.
    const std::uint64_t serial_;
};

template <class T>
World::TypeList& World::ListOf() const {
    // The list last found for T, and in which world: a comparison in place of hashing the
    // type's name, as the drawing passes and GetComponent ask this all the time.
    thread_local std::uint64_t lastWorld = 0;
    thread_local TypeList* last = nullptr;
    if (lastWorld == serial_) return *last;
    auto found = typeLists_.find(std::type_index(typeid(T)));
    TypeList& list = found != typeLists_.end() ? found->second : MakeList(std::type_index(typeid(T)), &CastTo<T>);
    lastWorld = serial_;
    last = &list;
    return list;
}

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& [component, typed] : ListOf<T>().live)
        if (component->isActiveAndEnabled()) return static_cast<T*>(typed);
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& [component, typed] : ListOf<T>().live)
        if (component->isActiveAndEnabled()) found.push_back(static_cast<T*>(typed));
    return found;
}

template <class T>
T* World::As(Component& component) const {
    TypeList& list = ListOf<T>();
    // A component of this world carries the bits of the lists it is on.
    if (list.bit && component.owner_ && &component.owner_->world_ == this) {
        if ((component.kinds_ & list.bit) == 0) return nullptr;
        // An interface is cast across, from a component known to have it.
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(&component);
        } else {
            auto* at = reinterpret_cast<char*>(&component);
            const std::type_info* type = &typeid(component);
            for (const auto& [seen, offset] : list.across)
                if (seen == type) return reinterpret_cast<T*>(at + offset);
            T* typed = dynamic_cast<T*>(&component);
            if (typed) list.across.emplace_back(type, reinterpret_cast<char*>(typed) - at);
            return typed;
        }
    }
    return dynamic_cast<T*>(&component);
}

} // namespace Engine
