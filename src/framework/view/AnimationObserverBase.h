// What the two animation observers share: the callbacks a clip's events go to, the key last
// asked for, and the relay of the events "KeyFrame", "AnimationEnd", "ActiveFalse" and
// "ActiveTrue" to their receivers.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/animation/AnimationEvent.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework::View {

class AnimationObserverBase : public SystemBehaviour, public Engine::IAnimationEventReceiver {
public:
    using Callback = std::function<void()>;
    using KeyFrameCallback = std::function<void(const std::string&)>;

    // Names of event keys the clips use.
    enum class Key { AnimationEnd = 0, PlaySE = 1 };

    KeyFrameCallback keyFrameNotify;
    Callback onCompleted;
    // The last state, trigger or clip requested; none at first.
    std::optional<std::string> currentAnimationKey;

    // The receivers of the clips' events.
    void KeyFrame(const std::string& key);
    virtual void AnimationEnd();
    void ActiveFalse();
    void ActiveTrue();

    // When a clip raises an event: picks the receiver by the function name; other names are
    // not the observer's business and are ignored.
    void OnAnimationEvent(std::string_view function, std::string_view parameter) override;

protected:
    AnimationObserverBase();
};

} // namespace Client::Framework::View
