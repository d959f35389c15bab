// Touches for the rest of the game, whether it runs on a phone or under a mouse: on a phone
// the engine's touches, elsewhere the mouse as if it were a finger. Every frame it also
// runs a tap detector and a pinch detector (left Shift and the cursor's height stand in
// for a second finger under a mouse).
#pragma once

#include "engine/math/Vector.h"
#include "framework/core/Singletons.h"

#include <string_view>

namespace Engine {
class Camera;
class GameObject;
}

namespace Client::Framework::Input {

class InputManager : public GameSingleton<InputManager> {
public:
    // The phase of the first touch.
    enum class Touch { None = 0, Began = 1, Moved = 2, Stationary = 3, Ended = 4 };
    enum class TapState { None = 0, Press = 1 };
    // The result of a pinch step.
    enum class Pinch { None = 0, In = 1, Out = 2, Idle = 3 };
    enum class PinchState { None = 0, Move = 1 };

    static constexpr int MouseClickLeft = 0;
    static constexpr int MouseClickRight = 1;
    static constexpr int MouseClickMiddle = 2;
    static constexpr int MouseButtonCount = 3;

    // Set on a manager placed in a scene; no code sets them, so a manager made at start-up
    // keeps 0 and 0, with which no touch ever counts as a tap.
    float TapMoveLimit = 0.0f;      // pixels moved in one frame that cancel a tap
    float TapPressInterval = 0.0f;  // seconds: the longest press that is still a tap

    // Fields read by everyone: `tap` is true only in the frame in which a tap ended, and
    // `pinchPhase` keeps the last pinch step's result after the pinch ends.
    bool tap = false;
    TapState tapState = TapState::None;
    float tapPressTime = 0.0f;          // seconds since the tap began
    float pinchStartDetection = 25.0f;  // pixels per frame above which a step is In or Out
    float pinchMoveDetection = 5.0f;    // pixels per frame below which the change reads 0
    Pinch pinchPhase = Pinch::None;
    float pinchDeltaDistance = 0.0f;  // last change: previous distance minus current
    float pinchDistance = 0.0f;       // finger distance (mouse: cursor height) at the last step
    PinchState pinchState = PinchState::None;

    // iPhone or Android.
    static bool IsPhonePlatform(std::string_view platform);
    // Chosen from the running platform when the manager is made; tests switch it.
    bool isPhone() const { return phone_; }
    void SetPhone(bool phone) { phone_ = phone; }

    // Positions are screen pixels, origin bottom-left.
    int touchCount() const;
    Touch phase() const;
    Engine::Vector2 position() const { return GetTouchPosition(0); }
    Engine::Vector2 GetTouchPosition(int index) const;
    Engine::Vector2 deltaPosition() const { return GetTouchDeltaPosition(0); }
    Engine::Vector2 GetTouchDeltaPosition(int index) const;
    // World x and y under the touch, through the camera (nullptr: the scene's main camera).
    Engine::Vector2 GetTouchScreenPosition(int index, Engine::Camera* camera = nullptr) const;
    // The object of the 2D collider under the first touch, or nullptr.
    Engine::GameObject* GetTouchObject(Engine::Camera* camera = nullptr) const;

protected:
    // When the manager is made: decides between the touch and the mouse path.
    void Awake() override;
    // Every frame, in every scene: the tap detector, then the pinch detector.
    void Update() override;

private:
    int MouseTouchCount() const;
    Touch MousePhase() const;
    Touch PhonePhase() const;
    void UpdateTap();
    void UpdatePinch();
    // A second finger is down (with the mouse: left Shift is held).
    bool PinchHeld() const;
    // The distance of the first two fingers (with the mouse: the cursor's height).
    float PinchMeasure() const;
    void ClassifyPinch(float delta);

    bool phone_ = false;
};

} // namespace Client::Framework::Input
