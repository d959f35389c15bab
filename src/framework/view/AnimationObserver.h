// Sits beside an Animator: starts its states or triggers by name, and relays the events
// its clips raise (a key frame, the end, hide / show the object) to callbacks.
#pragma once

#include "framework/view/AnimationObserverBase.h"

#include "engine/scene/Ref.h"

#include <string>

namespace Engine {
class Animator;
}

namespace Client::Framework::View {

class AnimationObserver : public AnimationObserverBase {
public:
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

private:
    // The animator on this object, looked up once; nullptr (reported) when there is none.
    Engine::Animator* animator();

    Engine::Ref<Engine::Animator> _animator;
};

} // namespace Client::Framework::View
