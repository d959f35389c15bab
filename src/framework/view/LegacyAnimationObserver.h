// Sits beside the legacy clip player (Engine::Animation): cross-fades to clips by name,
// relays their events to callbacks, and reports the end itself once the clip stops.
#pragma once

#include "framework/core/SystemBehaviour.h"

#include "engine/animation/AnimationEvent.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class Animation;
}

namespace Client::Framework::View {

class LegacyAnimationObserver : public SystemBehaviour, public Engine::IAnimationEventReceiver {
public:
    using Callback = std::function<void()>;
    using KeyFrameCallback = std::function<void(const std::string&)>;

    // Names of event keys the clips use.
    enum class Key { AnimationEnd = 0, PlaySE = 1 };

    KeyFrameCallback keyFrameNotify;
    Callback onCompleted;
    // The clip last requested; none at first.
    std::optional<std::string> currentAnimationKey;

    LegacyAnimationObserver();

    // Cross-fades to the clip named key, dropping the completion callback; a repeat of the
    // current key does nothing unless forced. The longer forms do that first, then install
    // their callbacks (so a repeat still gets the new ones).
    virtual void PlayTransition(const std::string& key, bool force);
    virtual void PlayTransition(const std::string& key, Callback onCompleted, bool force);
    virtual void PlayTransition(const std::string& key, KeyFrameCallback keyFrameFunction, Callback onCompleted,
                                bool force);

    // The receivers of the clips' events.
    void KeyFrame(const std::string& key);
    void AnimationEnd();
    void ActiveFalse();
    void ActiveTrue();

    // When a clip of the player raises an event: picks the receiver by the function name.
    void OnAnimationEvent(std::string_view function, std::string_view parameter) override;

protected:
    // Every frame: once the current clip no longer plays, reports its end (if a completion
    // callback waits for it) and forgets the callback and the key.
    void Update() override;

private:
    // The player on this object, looked up once; nullptr (reported) when there is none.
    Engine::Animation* animation();

    Engine::Ref<Engine::Animation> _animation;
};

} // namespace Client::Framework::View
