// Sits beside the legacy clip player (Engine::Animation): cross-fades to clips by name,
// relays their events to callbacks, and reports the end itself once the clip stops.
#pragma once

#include "framework/view/AnimationObserverBase.h"

#include "engine/scene/Ref.h"

#include <string>

namespace Engine {
class Animation;
}

namespace Client::Framework::View {

class LegacyAnimationObserver : public AnimationObserverBase {
public:
    LegacyAnimationObserver();

    // Cross-fades to the clip named key, dropping the completion callback; a repeat of the
    // current key does nothing unless forced. The longer forms do that first, then install
    // their callbacks (so a repeat still gets the new ones).
    virtual void PlayTransition(const std::string& key, bool force);
    virtual void PlayTransition(const std::string& key, Callback onCompleted, bool force);
    virtual void PlayTransition(const std::string& key, KeyFrameCallback keyFrameFunction, Callback onCompleted,
                                bool force);

    // Says so in the development log, then reports the end.
    void AnimationEnd() override;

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
