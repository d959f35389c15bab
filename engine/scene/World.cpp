/*
 * Takes components through waking, starting, the per-frame hooks and removal. components_ shares
 * ownership of them, while updaters_, guiHooks_, toStart_ and the type lists hold plain pointers
 * that must be dropped before components_ lets go. Destroy and LoadScene only mark and queue;
 * ApplyDestroys and ApplySceneLoad do the work later. Hooks run through Invoke, so one that throws
 * is reported and the pass goes on.
 */
#include "engine/scene/World.h"

#include "engine/core/Console.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fmt/format.h>

namespace Engine {

World& World::Current() {
    static World world;
    return world;
}

namespace {
// Counted up before use, so the first world gets 1 and no world matches the 0 with which ListOf
// starts its remembered world.
std::atomic<std::uint64_t> g_worlds{0};
}

World::World() : active_(std::make_unique<Scene>("")), serial_(++g_worlds) {}

World::~World() { Clear(); }

GameObject& World::CreateObject(std::string name) {
    auto object = std::make_shared<GameObject>(*this, std::move(name), NextInstanceId());
    // DetachFromOwner finds a root's owner through this pointer, so it must name the scene whose
    // roots hold the object.
    object->scene_ = active_.get();
    active_->AddRoot(object);
    return *object;
}

void World::Destroy(GameObject& object) {
    // Descendants of an object already marked stop here too: they go with it when RemoveObject
    // walks its tree.
    if (object.destroyRequested_ || object.removed_) return;
    // The whole subtree is marked now, so that nothing in it runs again this frame.
    auto mark = [](GameObject& target, auto&& self) -> void {
        target.destroyRequested_ = true;
        for (auto& component : target.components_) component->destroyRequested_ = true;
        for (auto& child : target.children_) self(*child, self);
    };
    mark(object, mark);
    pendingObjects_.push_back(object.weak_from_this());
}

void World::Destroy(Component& component) {
    if (component.destroyRequested_ || component.removed_) return;
    component.destroyRequested_ = true;
    pendingComponents_.push_back(component.weak_from_this());
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == &persistent_ || !root->scene_) return;
    auto owned = root->scene_->RemoveRoot(*root);
    if (!owned) return;
    persistent_.AddRoot(owned);
    // Descendants carry the scene pointer as well, and would otherwise keep pointing at the active
    // scene, which the next load frees.
    root->SetSceneOfTree(&persistent_);
}

// "Canvas/Footer" is split into the root name "Canvas" and the rest "Footer". If a root of that
// name lacks the rest, the next one of the same name is tried, first in the active scene and then
// in the persistent one.
GameObject* World::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const Scene* scene : {static_cast<const Scene*>(active_.get()), &persistent_})
        for (const auto& root : scene->roots())
            if (root->name() == rootName && !root->destroyed())
                if (GameObject* found = root->Find(rest)) return found;
    return nullptr;
}

// A type without its own Update or OnGUI needs no visit in those passes. The hook a
// component's type resolves to is compared with Component's empty one; a compiler that
// cannot tell leaves every component on both passes.
void World::FindHooks(Component& component) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    using Hook = void (*)(Component*);
    struct Hookless final : Component {};
    static Hookless hookless;
    static const Hook baseUpdate = (Hook)(hookless.*(&Component::Update));
    static const Hook baseGui = (Hook)(hookless.*(&Component::OnGUI));
    // Converting a bound member pointer gives the function that the virtual call would reach for
    // this object, so a type that doesn't override the hook yields the same address as Hookless.
    component.hasUpdate_ = (Hook)(component.*(&Component::Update)) != baseUpdate;
    component.hasGui_ = (Hook)(component.*(&Component::OnGUI)) != baseGui;
#pragma GCC diagnostic pop
#else
    component.hasUpdate_ = component.hasGui_ = true;
#endif
}

void World::Register(std::shared_ptr<Component> component) {
    // Numbers start at 1 and rise with each component, which gives toStart_ its creation order and
    // leaves 0 free as the starting point in RunStarts.
    component->sequence_ = ++lastSequence_;
    AddToLists(*component);
    FindHooks(*component);
    if (component->hasUpdate_) updaters_.push_back(component.get());
    if (component->hasGui_) guiHooks_.push_back(component.get());
    components_.push_back(std::move(component));
}

World::TypeList& World::MakeList(std::type_index type, void* (*cast)(Component&)) const {
    TypeList& list = typeLists_[type];
    list.cast = cast;
    // The first type gets bit 1, the second 2, the third 4. From the 65th on the bit stays 0,
    // which marks nothing in kinds_ and makes As fall back to dynamic_cast.
    if (usedBits_ < 64) list.bit = std::uint64_t{1} << usedBits_++;
    // Components registered before this type was first asked for are picked up here; later ones
    // come through AddToLists. Both add in creation order, so the list stays oldest first.
    for (const auto& component : components_) {
        if (component->removed_) continue;
        if (void* typed = cast(*component)) {
            list.live.emplace_back(component.get(), typed);
            component->kinds_ |= list.bit;
        }
    }
    return list;
}

void World::AddToLists(Component& component) const {
    for (auto& [type, list] : typeLists_) {
        if (void* typed = list.cast(component)) {
            list.live.emplace_back(&component, typed);
            component.kinds_ |= list.bit;
        }
    }
}

void World::DropRemovedFromLists() {
    for (auto& [type, list] : typeLists_)
        std::erase_if(list.live, [](const auto& entry) { return entry.first->removed_; });
}

void World::RegisterScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

// A second call before the load is applied replaces the first. The name is not checked until
// ApplySceneLoad.
void World::LoadScene(std::string_view name) { pendingScene_ = std::string(name); }

template <class Hook>
void World::Invoke(Component& component, const char* hookName, Hook&& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        Console::Report(LogLevel::Error, "frame", fmt::format("{} of '{}' failed: {}", hookName, component.name(), e.what()));
    } catch (...) {
        Console::Report(LogLevel::Error, "frame", fmt::format("{} of '{}' failed", hookName, component.name()));
    }
}

void World::Wake(Component& component) {
    // Set before the hook runs, so an Awake that activates its object again doesn't wake the
    // component twice.
    component.awoken_ = true;
    // Queued before Awake is called, so the component still gets its start if Awake throws.
    if (!component.started_) toStart_.emplace(component.sequence_, &component);
    Invoke(component, "Awake", [&] { component.Awake(); });
}

void World::QueueStart(Component& component) {
    // The set ignores a component that is already waiting, so queueing it again does no harm.
    if (component.awoken_ && !component.started_ && !component.destroyRequested_ && !component.removed_)
        toStart_.emplace(component.sequence_, &component);
}

// Each pass walks the components that existed when it began; those added meanwhile
// get their turn in the next frame. The shared_ptr copy keeps a component alive while
// its own hook runs.
void World::RunStarts() {
    // Only the components waiting for their start are visited, in creation order, as a
    // pass over every component would meet them: those that existed when the pass began,
    // including one woken by a Start hook further on.
    const std::uint64_t end = lastSequence_;
    std::uint64_t after = 0;
    // Searched afresh each round, because a Start hook may add or remove entries. With 3, 5 and 8
    // waiting, after becomes 3 and the search from 4 finds 5. If the hook of 5 then wakes 4, that
    // one waits for the next pass.
    for (auto next = toStart_.lower_bound({after + 1, nullptr}); next != toStart_.end() && next->first <= end;
         next = toStart_.lower_bound({after + 1, nullptr})) {
        after = next->first;
        Component* waiting = next->second;
        // Its entry stays in the set until MarkRemoved takes it out; after has already moved on,
        // so the loop doesn't meet it again.
        if (waiting->destroyRequested_) continue;
        // Set aside: GameObject's activation queues it again (QueueStart).
        const bool active = waiting->isActiveAndEnabled();
        toStart_.erase(next);
        if (!active) continue;
        auto component = waiting->shared_from_this();
        // Set before the hook, so a Start that throws is not tried again and an activation inside
        // it doesn't queue the component anew.
        component->started_ = true;
        Invoke(*component, "Start", [&] { component->Start(); });
    }
}

template <class Call>
void World::ForEachRunning(const std::vector<Component*>& list, const char* hookName, Call&& call) {
    const std::size_t count = list.size();
    // Goes by index because a hook may add components and make the vector reallocate. The list may
    // grow during the pass but must not shrink below count, so hooks must not call ApplyDestroys
    // or Clear themselves.
    for (std::size_t i = 0; i < count; ++i) {
        Component& candidate = *list[i];
        if (!candidate.started_ || candidate.destroyRequested_ || !candidate.isActiveAndEnabled()) continue;
        // Only for a component whose hook runs: the copy's counting is not free.
        auto component = candidate.shared_from_this();
        Invoke(*component, hookName, [&] { call(*component); });
    }
}

void World::RunUpdates() {
    ForEachRunning(updaters_, "Update", [](Component& component) { component.Update(); });
}

void World::RunGui() {
    ForEachRunning(guiHooks_, "OnGUI", [](Component& component) { component.OnGUI(); });
}

bool World::HasGuiWork() const {
    // The tests match those of ForEachRunning, so a component that RunGui would skip doesn't count
    // as work.
    for (const Component* component : guiHooks_)
        if (component->started_ && !component->destroyRequested_ && component->isActiveAndEnabled() && component->WantsGui())
            return true;
    return false;
}

void World::NotifyPause(bool paused) {
    // No list is kept for this hook, so every component is visited, through plain pointers as
    // ForEachRunning takes them.
    std::vector<Component*> all;
    all.reserve(components_.size());
    for (const auto& component : components_) all.push_back(component.get());
    ForEachRunning(all, "OnApplicationPause", [paused](Component& component) { component.OnApplicationPause(paused); });
}

void World::MarkRemoved(Component& component) {
    if (component.removed_) return;
    component.removed_ = true;
    // toStart_ holds a plain pointer, which must go before the component can be freed. The key has
    // to be the same pair that Wake and QueueStart insert.
    if (component.awoken_ && !component.started_) toStart_.erase({component.sequence_, &component});
}

// An object's own components get OnDestroy before those of its children. Components that never
// woke get none, and the object itself reads as destroyed only after its whole subtree is done.
void World::RemoveObject(GameObject& object) {
    for (auto& component : object.components_) {
        if (component->removed_) continue;
        if (component->awoken_) Invoke(*component, "OnDestroy", [&] { component->OnDestroy(); });
        MarkRemoved(*component);
    }
    // A copy, since an OnDestroy hook may change the list of children.
    auto children = object.children_;
    for (auto& child : children) RemoveObject(*child);
    object.removed_ = true;
}

void World::ApplyDestroys() {
    if (pendingObjects_.empty() && pendingComponents_.empty()) return;
    // OnDestroy hooks may ask for more destroys; those are applied in the same pass.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // Taking the queue out first lets hooks add to the emptied member while this batch is
        // walked; the outer loop then picks up what they added.
        auto components = std::exchange(pendingComponents_, {});
        for (auto& weak : components) {
            auto component = weak.lock();
            if (!component || component->removed_) continue;
            if (component->awoken_) Invoke(*component, "OnDestroy", [&] { component->OnDestroy(); });
            MarkRemoved(*component);
            auto& siblings = component->owner_->components_;
            std::erase(siblings, component);
        }
        auto objects = std::exchange(pendingObjects_, {});
        for (auto& weak : objects) {
            // This pointer keeps the object alive past DetachFromOwner, whose returned owner is
            // dropped at once.
            auto object = weak.lock();
            if (!object || object->removed_) continue;
            RemoveObject(*object);
            object->DetachFromOwner();
        }
    }
    // The lists first: their pointers are kept alive by components_.
    DropRemovedFromLists();
    std::erase_if(updaters_, [](const Component* component) { return component->removed_; });
    std::erase_if(guiHooks_, [](const Component* component) { return component->removed_; });
    std::erase_if(components_, [](const auto& component) { return component->removed_; });
}

void World::DestroyScene(Scene& scene) {
    auto roots = scene.roots_;
    for (auto& root : roots) Destroy(*root);
    // Applied at once, so that OnDestroy hooks run while the old scene still exists;
    // ApplySceneLoad frees it right afterwards.
    ApplyDestroys();
}

void World::ApplySceneLoad() {
    if (!pendingScene_) return;
    // Emptied before any hook or builder runs, so a LoadScene called from one of them is kept for
    // the next call instead of being lost.
    std::string name = std::exchange(pendingScene_, std::nullopt).value();
    auto builder = builders_.find(name);
    // An unknown name is reported and leaves the active scene as it is.
    if (builder == builders_.end()) {
        Console::Report(LogLevel::Error, "scene", fmt::format("no scene named '{}'", name));
        return;
    }
    DestroyScene(*active_);
    // Replaced before the builder runs, because CreateObject puts its objects into active_.
    active_ = std::make_unique<Scene>(name);
    builder->second(*this);
}

void World::Clear() {
    // Marks everything removed first, so a Ref reads as empty even where someone else still holds
    // the object or component.
    auto markRemoved = [](GameObject& object, auto&& self) -> void {
        object.removed_ = true;
        for (auto& component : object.components_) component->removed_ = true;
        for (auto& child : object.children_) self(*child, self);
    };
    for (auto& root : active_->roots_) markRemoved(*root, markRemoved);
    for (auto& root : persistent_.roots_) markRemoved(*root, markRemoved);
    routines_.Clear();
    toStart_.clear();
    // The lists are emptied but not erased, because ListOf remembers the address of a list for as
    // long as the world's serial is the same. The bits given to types stay valid too.
    for (auto& [type, list] : typeLists_) list.live.clear();
    updaters_.clear();
    guiHooks_.clear();
    components_.clear();
    pendingObjects_.clear();
    pendingComponents_.clear();
    pendingScene_.reset();
    persistent_.roots_.clear();
    // Replacing the scene lets go of its roots. Registered builders are kept, so scenes can still
    // be loaded by name after a Clear.
    active_ = std::make_unique<Scene>("");
}

} // namespace Engine
