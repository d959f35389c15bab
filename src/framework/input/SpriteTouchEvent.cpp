// Running the touch callbacks when a touch begins over a 2D collider.
#include "framework/input/SpriteTouchEvent.h"

#include "engine/physics/Physics2D.h"
#include "framework/input/InputManager.h"

#include <algorithm>

namespace Client::Framework::Input {

// Turns the start of a touch into a run of the registered callbacks. Start settles on a camera,
// and Update then works per frame: it takes the first touch from InputManager, maps its pixels to
// a world point and asks the 2D physics for a collider there. Without a camera Update does
// nothing.
TouchCallback SpriteTouchEvent::AddTouchCallback(TouchCallback callback) {
    onTouched.push_back(callback);
    return callback;
}

void SpriteTouchEvent::RemoveTouchCallback(const TouchCallback& callback) {
    auto found = std::find(onTouched.begin(), onTouched.end(), callback);
    if (found != onTouched.end()) onTouched.erase(found);
}

void SpriteTouchEvent::Start() {
    if (!camera) {
        if (Engine::Camera* main = Engine::Camera::main()) camera = main->RefTo<Engine::Camera>();
    }
}

void SpriteTouchEvent::Update() {
    Engine::Camera* view = camera.get();
    if (!view) return;
    InputManager& input = InputManager::Instance();
    // Only the frame in which the touch begins passes, so a finger that is held or dragged onto a
    // collider later runs nothing.
    if (input.touchCount() == 0 || input.phase() != InputManager::Touch::Began) return;
    const Engine::Vector2 screen = input.GetTouchPosition(0);
    const Engine::Vector3 world = view->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    if (!Engine::Physics2D::OverlapPoint({world.x, world.y})) return;
    // A copy: a callback may add or remove callbacks.
    const std::vector<TouchCallback> callbacks = onTouched;
    for (const TouchCallback& callback : callbacks) callback();
}

} // namespace Client::Framework::Input
