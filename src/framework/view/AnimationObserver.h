// Sits beside an Animator: starts its states or triggers by name, and relays the events
// its clips raise (a key frame, the end, hide / show the object) to callbacks.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/animation/AnimationEvent.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class Animator;
}

namespace Client::Framework::View {

class AnimationObserver : public SystemBehaviour, public Engine::IAnimationEventReceiver {
public:
    using Callback = std::function<void()>;
    using KeyFrameCallback = std::function<void(const std::string&)>;

    // Names of event keys the clips use.
    enum class Key { AnimationEnd = 0, PlaySE = 1 };

    KeyFrameCallback keyFrameNotify;
    Callback onCompleted;
    // The last state or trigger requested; none at first.
    std::optional<std::string> currentAnimationKey;

    AnimationObserver();

    // Plays the state named key from its beginning, even when it already plays. The longer
    // forms first install their callbacks (empty ones too).
    void Play(const std::string& key);
    void Play(const std::string& key, Callback onCompleted);
    void Play(const std::string& key, KeyFrameCallback keyFrameFunction, Callback onCompleted);

    // Moves on the trigger named key, resetting the previous one; a repeat of the current
    // key does nothing unless forced. The longer forms first install their callbacks.
    virtual void PlayTransition(const std::string& key, bool force);
    void PlayTransition(const std::string& key, Callback onCompleted, bool force);
    void PlayTransition(const std::string& key, KeyFrameCallback keyFrameFunction, Callback onCompleted, bool force);

    // The receivers of the clips' events.
    void KeyFrame(const std::string& key);
    void AnimationEnd();
    void ActiveFalse();
    void ActiveTrue();

    // When a clip of the animator raises an event: picks the receiver by the function name.
    void OnAnimationEvent(std::string_view function, std::string_view parameter) override;

private:
    // The animator on this object, looked up once; nullptr (reported) when there is none.
    Engine::Animator* animator();

    Engine::Ref<Engine::Animator> _animator;
};

} // namespace Client::Framework::View
