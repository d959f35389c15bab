// The singleton bases. GameSingleton: a manager that lives for the whole process.
// SceneSingleton: a manager that lives and dies with its scene. Singleton: a plain
// object. The component kinds adopt an instance found in the scene before making one.
#pragma once

#include "engine/scene/World.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/core/TypeName.h"
#include "log/Debug.h"

#include <memory>

namespace Client::Framework {

namespace detail {

// Steps shared by both component singletons: adopt an active instance of the loaded
// scenes, or create an object named after the type and add one.
template <class T>
T& FindOrCreate(Engine::Ref<T>& instance) {
    const std::string fullName = FullTypeName<T>();
    Debug::Log("create SingletonBehaviour<" + fullName + ">");
    Engine::World& world = Engine::World::Current();
    if (T* found = world.FindObjectOfType<T>()) {
        instance = found->template RefTo<T>();
        return *found;
    }
    Debug::Log(fullName + "is nothing");
    Engine::GameObject& object = world.CreateObject(ShortTypeName(fullName));
    // Adding runs the wake hook before the instance is set; a getter called from there
    // finds this same component through the search above.
    T& created = object.AddComponent<T>();
    instance = created.template RefTo<T>();
    return created;
}

} // namespace detail

template <class T>
class GameSingleton : public SystemBehaviour {
public:
    static T& Instance() {
        if (T* alive = instance.get()) return *alive;
        T& made = detail::FindOrCreate<T>(instance);
        made.gameObject().world().DontDestroyOnLoad(made.gameObject());
        return made;
    }
    void Initialize() override { Debug::Log(gameObject().name() + " is Initialized"); }

protected:
    static inline Engine::Ref<T> instance;
};

template <class T>
class SceneSingleton : public SystemBehaviour {
public:
    static T& Instance() {
        if (T* alive = instance.get()) return *alive;
        T& made = detail::FindOrCreate<T>(instance);
        made.Initialize();
        return made;
    }
    void Initialize() override { Debug::Log(gameObject().name() + " is Initialized"); }

protected:
    static inline Engine::Ref<T> instance;
};

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }
    // Drops the instance, so that the next use makes one afresh (reading the store anew).
    static void ResetInstance() { instance.reset(); }

protected:
    static inline std::unique_ptr<T> instance;
};

} // namespace Client::Framework
