// One tween: moves a scene object's local position or local scale from where it is when
// the tween starts (after its delay) to a target, over seconds of game time.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <utility>

namespace Engine {

struct TweenOptions {
    float delay = 0.0f;
    Ease ease = Ease::Default;
    // Called once when the tween reaches its end; never when it is killed, completed at
    // once or loses its object.
    std::function<void()> onComplete = nullptr;
};

class Tween {
public:
    enum class Property { LocalPosition, LocalScale };
    enum class Status { Running, Reached, Ended };

    Tween(GameObject& target, Property property, Vector3 to, float duration, TweenOptions options);

    // Moves the tween on by delta seconds. Reached: it got to its end now (the caller runs
    // the callback). Ended: it is over without a callback (killed, or its object is gone).
    Status Advance(float delta);
    // Back to the start value and the beginning of the delay, running.
    void Restart();
    // Jumps to the end value and ends, without the callback.
    void Complete();
    void Kill() { finished_ = true; }

    void SetPaused(bool paused) { paused_ = paused; }
    bool finished() const { return finished_; }
    // Hands over the completion callback (once).
    std::function<void()> TakeCallback() { return std::exchange(onComplete_, {}); }

private:
    Vector3 Read(const GameObject& object) const;
    void Write(GameObject& object, Vector3 value) const;
    // The object, or nullptr once it is gone or going.
    GameObject* target() const;

    Ref<GameObject> target_;
    Property property_;
    Vector3 from_{};
    Vector3 to_;
    double duration_;
    double delay_;
    Ease ease_;
    std::function<void()> onComplete_;
    double elapsed_ = 0.0;  // since the tween was created or restarted, delay included
    bool captured_ = false;
    bool paused_ = false;
    bool finished_ = false;
};

} // namespace Engine
