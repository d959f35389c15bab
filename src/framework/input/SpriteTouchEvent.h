// A component that runs its configured callbacks when a touch begins on a 2D collider
// (any collider, not only its own object's).
#pragma once

#include "engine/camera/Camera.h"
#include "engine/scene/Ref.h"
#include "framework/core/SystemBehaviour.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Client::Framework::Input {

// A callback with an identity, so that it can be removed again. Copies of one
// TouchCallback are the same callback; two made from equal lambdas are not.
class TouchCallback {
public:
    // Made from any function taking nothing (a lambda, a std::function).
    template <class Action>
        requires(!std::same_as<std::remove_cvref_t<Action>, TouchCallback> && std::invocable<Action&>)
    TouchCallback(Action action)
        : action_(std::make_shared<const std::function<void()>>(std::move(action))) {}

    void operator()() const {
        if (*action_) (*action_)();
    }
    friend bool operator==(const TouchCallback& a, const TouchCallback& b) { return a.action_ == b.action_; }

private:
    std::shared_ptr<const std::function<void()>> action_;
};

class SpriteTouchEvent : public SystemBehaviour {
public:
    // Turns the touch into a world point; when empty at start, the scene's main camera.
    Engine::Ref<Engine::Camera> camera;
    // Run in order when a touch begins on a collider.
    std::vector<TouchCallback> onTouched;

    // Appends the callback; keep the returned value to remove it later.
    TouchCallback AddTouchCallback(TouchCallback callback);
    // Removes that callback (compared by identity), if present.
    void RemoveTouchCallback(const TouchCallback& callback);

protected:
    // Once before the first frame: falls back to the main camera.
    void Start() override;
    // Every frame: runs the callbacks on a touch that begins over a 2D collider.
    void Update() override;
};

} // namespace Client::Framework::Input
