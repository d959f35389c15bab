// The input manager's queries and its tap and pinch detectors.
#include "framework/input/InputManager.h"

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "log/Debug.h"

#include <cmath>

namespace Client::Framework::Input {
namespace {

// Offers one touch model over two sources, chosen in Awake by the platform name: real touches on a
// phone, the mouse and the left shift key elsewhere. touchCount, phase and the position queries
// hide the difference, and the tap and pinch detectors build on them. Update runs both detectors;
// each is a small state machine that carries its state from one call to the next, so they rely on
// being run every frame.
Engine::Input& EngineInput() { return Engine::Input::Main(); }

float Distance(Engine::Vector2 a, Engine::Vector2 b) { return (a - b).Length(); }

} // namespace

// The match is exact and case-sensitive; with another name the mouse is used.
bool InputManager::IsPhonePlatform(std::string_view platform) {
    return platform == "iPhone" || platform == "IPhonePlayer" || platform == "Android";
}

void InputManager::Awake() { phone_ = IsPhonePlatform(Engine::Application::platform()); }

void InputManager::Update() {
    UpdateTap();
    UpdatePinch();
}

int InputManager::touchCount() const { return phone_ ? EngineInput().touchCount() : MouseTouchCount(); }

int InputManager::MouseTouchCount() const {
    const Engine::Input& input = EngineInput();
    // The result is the first active button's number plus one, not how many are held. A button
    // released in this frame still counts, as phase() would otherwise return None before it could
    // report Ended.
    for (int button = MouseClickLeft; button < MouseButtonCount; ++button)
        if (input.GetMouseButtonDown(button) || input.GetMouseButtonUp(button) || input.GetMouseButton(button))
            return button + 1;
    return 0;
}

InputManager::Touch InputManager::phase() const {
    if (touchCount() == 0) return Touch::None;
    return phone_ ? PhonePhase() : MousePhase();
}

InputManager::Touch InputManager::PhonePhase() const {
    switch (EngineInput().GetTouch(0).phase) {
    case Engine::TouchPhase::Began: return Touch::Began;
    case Engine::TouchPhase::Moved: return Touch::Moved;
    case Engine::TouchPhase::Stationary: return Touch::Stationary;
    case Engine::TouchPhase::Ended: return Touch::Ended;
    case Engine::TouchPhase::Canceled: return Touch::None;
    }
    return Touch::None;
}

InputManager::Touch InputManager::MousePhase() const {
    // The middle button counts a touch but gives it no phase. A held button is always
    // Moved, never Stationary.
    const Engine::Input& input = EngineInput();
    // The left button goes before the right, and a press before a hold, so a button that reports
    // both in one frame gives Began.
    for (int button : {MouseClickLeft, MouseClickRight}) {
        if (input.GetMouseButtonDown(button)) return Touch::Began;
        if (input.GetMouseButtonUp(button)) return Touch::Ended;
        if (input.GetMouseButton(button)) return Touch::Moved;
    }
    return Touch::None;
}

Engine::Vector2 InputManager::GetTouchPosition(int index) const {
    // Without a touch the result is a default vector; callers that must tell this from a real
    // position check touchCount first.
    if (touchCount() == 0) return {};
    return phone_ ? EngineInput().GetTouch(index).position : EngineInput().mousePosition();
}

Engine::Vector2 InputManager::GetTouchDeltaPosition(int index) const {
    if (touchCount() == 0) return {};
    // The mouse ignores the index, and its movement counts a quarter: a delta of 8 is reported as
    // 2.
    return phone_ ? EngineInput().GetTouch(index).deltaPosition : EngineInput().mouseDelta() * 0.25f;
}

Engine::Vector2 InputManager::GetTouchScreenPosition(int index, Engine::Camera* camera) const {
    if (!camera) camera = Engine::Camera::main();
    if (!camera) {
        Debug::LogWarning("InputManager: no camera to place the touch in the world");
        return {};
    }
    const Engine::Vector2 screen = GetTouchPosition(index);
    const Engine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    return {world.x, world.y};
}

Engine::GameObject* InputManager::GetTouchObject(Engine::Camera* camera) const {
    if (touchCount() == 0) return nullptr;
    const Engine::Vector2 point = GetTouchScreenPosition(0, camera);
    // Requires a collider at the point itself, since the downward ray alone could also hit one
    // further below.
    if (!Engine::Physics2D::OverlapPoint(point)) return nullptr;
    const auto hit = Engine::Physics2D::Raycast(point, {0.0f, -1.0f});
    return hit ? &hit->collider->gameObject() : nullptr;
}

void InputManager::UpdateTap() {
    // A tap is reported for one update only, the one that sees the release.
    tap = false;
    const Touch now = phase();
    if (tapState == TapState::None) {
        if (touchCount() == 1 && now == Touch::Began) {
            tapState = TapState::Press;
            tapPressTime = 0.0f;
        }
        return;
    }
    tapPressTime += Engine::Time::Main().deltaTime();
    if (now == Touch::Moved) {
        // Compares this frame's movement alone, not the whole path since the press.
        if (GetTouchDeltaPosition(0).Length() >= TapMoveLimit) tapState = TapState::None;
    } else if (now == Touch::Ended) {
        // A release after the interval ends the press without a tap.
        if (tapPressTime <= TapPressInterval) tap = true;
        tapState = TapState::None;
    }
    // Stationary, or no phase (cancelled or gone): the press goes on.
}

bool InputManager::PinchHeld() const { return phone_ ? touchCount() >= 2 : EngineInput().GetKey(SDLK_LSHIFT); }

float InputManager::PinchMeasure() const {
    // The cursor's height stands in for the distance between two fingers.
    if (!phone_) return EngineInput().mousePosition().y;
    return Distance(EngineInput().GetTouch(0).position, EngineInput().GetTouch(1).position);
}

void InputManager::UpdatePinch() {
    if (pinchState == PinchState::None) {
        if (!PinchHeld()) return;
        // The first held frame only stores the starting measure, so a distance left from an
        // earlier pinch cannot show up as a jump.
        pinchDistance = PinchMeasure();
        pinchDeltaDistance = 0.0f;
        pinchState = PinchState::Move;
        return;
    }
    if (!PinchHeld()) {
        pinchDeltaDistance = 0.0f;
        pinchState = PinchState::None;
        return;
    }
    const float measure = PinchMeasure();
    // Old minus new: fingers going from 200 to 230 apart give -30.
    const float delta = pinchDistance - measure;
    pinchDeltaDistance = delta;
    pinchDistance = measure;
    ClassifyPinch(delta);
}

void InputManager::ClassifyPinch(float delta) {
    if (std::fabs(delta) > pinchStartDetection) {
        // A negative change: the fingers moved apart, or the cursor moved up.
        pinchPhase = delta < 0.0f ? Pinch::In : Pinch::Out;
        return;
    }
    pinchPhase = Pinch::Idle;
    // An idle change that is not below this second threshold still keeps its delta.
    if (std::fabs(delta) < pinchMoveDetection) pinchDeltaDistance = 0.0f;
}

} // namespace Client::Framework::Input
