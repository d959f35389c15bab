/*
 * Keeps the object tree and the waking of components in step. An object is owned by the shared
 * pointer in its parent's children_ or, for a root, in its scene's roots_; SetParent takes that
 * pointer out through DetachFromOwner and hands it to the new owner. Activation, a change of
 * parent and a new component lead to World::Wake if the object is active in its hierarchy, and
 * WakeComponents carries this down the subtree.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Console.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {
GameObject::GameObject(World& world, std::string name, int instanceId)
    : world_(world), name_(std::move(name)), instanceId_(instanceId) {}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object; object = object->parent_)
        if (!object->activeSelf_) return false;
    return !removed_;
}

void GameObject::SetActive(bool active) {
    activeSelf_ = active;
    if (active) WakeComponents();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk begins at the new parent itself, so an object can't become its own parent either.
    for (const GameObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            Console::Report(LogLevel::Error, "scene", fmt::format("'{}' can't become a child of its own descendant", name_));
            return;
        }
    }
    // Read before detaching, since these values follow from the old chain of parents.
    const Vector3 worldPosition = transform_.position();
    const Quaternion worldRotation = transform_.rotation();
    const Vector3 worldScale = transform_.lossyScale();
    auto self = DetachFromOwner();
    if (!self) return;
    parent_ = parent;
    // DetachFromOwner drops the kept world values when it leaves a parent; a former root drops
    // them here.
    transform_.ParentChanged();
    Scene* scene = parent ? parent->scene_ : scene_;
    if (parent) parent->children_.push_back(self);
    else if (scene) scene->AddRoot(self);
    SetSceneOfTree(scene);
    if (worldPositionStays) transform_.SetWorldPlacement(worldPosition, worldRotation, worldScale);
    WakeComponents();
}

std::size_t GameObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
    return static_cast<std::size_t>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const auto it = siblings.begin() + static_cast<std::ptrdiff_t>(siblingIndex());
    if (it == siblings.end()) return;
    auto self = std::move(*it);
    siblings.erase(it);
    // The index counts places with the object already taken out: in A, B, C, moving A to 1 gives
    // B, A, C, and moving it to 5 is cut to 2, the end.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), std::move(self));
}

// Takes the first live child of each name and doesn't go back: if two children are called "A" and
// only the second has a "B", then "A/B" gives nullptr. An empty path gives the object itself,
// which World::Find relies on for a bare root name.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == name && !child->removed_) { next = child.get(); break; }
        current = next;
    }
    return const_cast<GameObject*>(current);
}

void GameObject::SetSceneOfTree(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_) child->SetSceneOfTree(scene);
}

// Leaves scene_ as it was, so that SetParent(nullptr) can make the object a root of the same
// scene. The caller must hold the result, which may be the last owner.
std::shared_ptr<GameObject> GameObject::DetachFromOwner() {
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
        if (it == siblings.end()) return nullptr;
        auto self = std::move(*it);
        siblings.erase(it);
        parent_ = nullptr;
        transform_.ParentChanged();
        return self;
    }
    return scene_ ? scene_->RemoveRoot(*this) : nullptr;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(component);
    if (destroyRequested_) component->destroyRequested_ = true;
    // Register gives the component its sequence number, by which Wake queues it for its start, so
    // it has to come first.
    world_.Register(component);
    if (activeInHierarchy() && !destroyRequested_) world_.Wake(*component);
}

void GameObject::WakeComponents() {
    if (!activeInHierarchy() || destroyRequested_) return;
    // Copies: a waking component may add components or children.
    auto components = components_;
    for (const auto& component : components)
        if (!component->awoken_ && !component->destroyRequested_) world_.Wake(*component);
        else if (!component->started_) world_.QueueStart(*component);
    // Copied after the components have woken, so children made by their Awake hooks are visited
    // too.
    auto children = children_;
    for (const auto& child : children) child->WakeComponents();
}

} // namespace Engine
