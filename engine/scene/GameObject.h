// A scene object: a name, an active flag, a place in a parent-child tree and a list of
// components. Objects are created and destroyed through the World, which owns them.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;
class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name, int instanceId);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // A label to find objects by ("MainCamera"); empty by default.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int instanceId() const { return instanceId_; }
    World& world() const { return world_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activating an object wakes the components that have not woken yet.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    // Moves the object under a new parent (nullptr: a root of its scene). With
    // worldPositionStays the object keeps where it is in the world; without, it keeps its
    // local placement and so moves with the new parent.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // The place among the parent's children, which is the drawing order of UI siblings (later
    // on top). Setting it moves the object there, past the end meaning last; a root keeps its place.
    std::size_t siblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // The descendant at a path of child names separated by "/", or nullptr.
    GameObject* Find(std::string_view path) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    bool destroyRequested() const { return destroyRequested_; }
    bool destroyed() const { return removed_; }

    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

private:
    friend class World;
    friend class Scene;

    void Attach(std::shared_ptr<Component> component);
    void WakeComponents();
    std::shared_ptr<GameObject> DetachFromOwner();
    void SetSceneOfTree(Scene* scene);

    World& world_;
    std::string name_;
    std::string tag_;
    int instanceId_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool removed_ = false;
    Transform transform_{*this};
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& result = *component;
    Attach(std::move(component));
    return result;
}

// The world's answer to "is it a T", which reads the bits of its type lists (World::As);
// W is the World, named through the template so that this header does not need it whole.
template <class T, class W>
T* AsIn(W& world, Component& component) {
    return world.template As<T>(component);
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_)
        if (auto* typed = AsIn<T>(world_, *component); typed && !component->destroyed()) return typed;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
        if (auto* found = child->GetComponentInChildren<T>()) return found;
    return nullptr;
}

} // namespace Engine

// GetComponent's look-ups are the world's: every user of objects has it whole.
#include "engine/scene/World.h"
