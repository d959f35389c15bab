/*
 * Starts an Animator's states and triggers by name and remembers the last name requested.
 * Callbacks are stored before the state or trigger is started, so an event from the new clip finds
 * them in place. The name is recorded even when no Animator is found.
 */
#include "framework/view/AnimationObserver.h"

#include "engine/animation/Animator.h"
#include "engine/core/Console.h"

namespace Client::Framework::View {

AnimationObserver::AnimationObserver() = default;

Engine::Animator* AnimationObserver::animator() {
    if (!_animator) {
        auto* found = gameObject().GetComponent<Engine::Animator>();
        if (!found) {
            Engine::Console::Report(Engine::LogLevel::Warning, "view", "'" + name() + "' has no Animator");
            return nullptr;
        }
        _animator = found->RefTo<Engine::Animator>();
    }
    return _animator.get();
}

void AnimationObserver::Play(const std::string& key) {
    currentAnimationKey = key;
    if (auto* found = animator()) found->Play(key, 0, 0.0f);
}

void AnimationObserver::Play(const std::string& key, Callback completed) {
    onCompleted = std::move(completed);
    Play(key);
}

void AnimationObserver::Play(const std::string& key, KeyFrameCallback keyFrameFunction, Callback completed) {
    keyFrameNotify = std::move(keyFrameFunction);
    onCompleted = std::move(completed);
    Play(key);
}

void AnimationObserver::PlayTransition(const std::string& key, bool force) {
    if (!force && currentAnimationKey == key) return;
    auto* found = animator();
    // The earlier trigger is reset before the new one is set, so a request still pending cannot
    // compete with it. After Play the stored key is a state name, and a trigger of that name is
    // reset instead.
    if (found && currentAnimationKey && !currentAnimationKey->empty()) found->ResetTrigger(*currentAnimationKey);
    currentAnimationKey = key;
    if (found) found->SetTrigger(key);
}

void AnimationObserver::PlayTransition(const std::string& key, Callback completed, bool force) {
    // Installed even when the call below ignores a repeat.
    onCompleted = std::move(completed);
    PlayTransition(key, force);
}

void AnimationObserver::PlayTransition(const std::string& key, KeyFrameCallback keyFrameFunction, Callback completed,
                                       bool force) {
    keyFrameNotify = std::move(keyFrameFunction);
    onCompleted = std::move(completed);
    PlayTransition(key, force);
}

} // namespace Client::Framework::View
