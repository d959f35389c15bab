// A behaviour attached to a scene object. The frame loop calls its hooks on the main
// thread; the components of an inactive object get none of them.
#pragma once

#include "engine/routine/RoutineOwner.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class GameObject;
class Routine;

class Component : public std::enable_shared_from_this<Component>, public RoutineOwner {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    // The scene object's name, as logs show it.
    const std::string& name() const;
    // Destroy was requested; the component goes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    // The component has gone: its OnDestroy ran and handles to it read as empty.
    bool destroyed() const { return removed_; }
    bool isActiveAndEnabled() const;

    // Runs the routine up to its first wait now, then once a frame from the frame loop.
    // It ends early when this component or its object is destroyed.
    void StartRoutine(Routine routine);

    template <class T>
    Ref<T> RefTo() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    bool RoutineOwnerGone() const final { return destroyRequested_ || removed_; }
    bool RoutineOwnerActive() const final { return isActiveAndEnabled(); }
    const std::string& RoutineOwnerName() const final { return name(); }

protected:
    Component() = default;

    // Right after the component is added, or when its object first becomes active.
    virtual void Awake() {}
    // Once, before the component's first Update, on a frame where its object is active.
    virtual void Start() {}
    // Every frame while the object is active. The world calls only the components whose
    // type overrides it (defined in Component.cpp, so that there is one empty one to tell).
    virtual void Update();
    // Every immediate-mode GUI pass while the object is active (after drawing); as Update,
    // only where the type overrides it.
    virtual void OnGUI();
    // Whether this frame's OnGUI would show anything. While no component with the hook says
    // yes, the GUI pass does not open at all.
    virtual bool WantsGui() const { return true; }
    // When the application is paused (true) or resumed (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Once, at the end of the frame in which the component or its object was destroyed.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    // One bit for each of the world's type lists that the component is on.
    std::uint64_t kinds_ = 0;
    // The world's number for it: the order in which components were added.
    std::uint64_t sequence_ = 0;
    // Set on registration: the type overrides Update / OnGUI.
    bool hasUpdate_ = true;
    bool hasGui_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool removed_ = false;
};

} // namespace Engine
