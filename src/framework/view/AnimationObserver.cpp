/*
 * Drives an Animator by name and hands the events of its clips to stored callbacks. The longer
 * Play and PlayTransition forms store their callbacks and then call the key-only form, so the
 * callbacks are in place before the animator is touched. Clip events enter at OnAnimationEvent,
 * and the shared relay passes them to the matching receiver. A stored callback stays until it is
 * replaced, so it also runs for later clips that raise the same event.
 */
#include "framework/view/AnimationObserver.h"

#include "framework/view/NoCallbacks.h"

#include "engine/animation/Animator.h"
#include "engine/core/Console.h"

namespace Client::Framework::View {

AnimationObserver::AnimationObserver() : keyFrameNotify(NoKeyFrame()), onCompleted(NoCompletion()) {}

Engine::Animator* AnimationObserver::animator() {
    // A failed lookup stores nothing, so the next call searches and reports again.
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
    // Recorded even when there is no animator, and PlayTransition compares against it: an unforced
    // transition to a key just played returns early.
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
    // Must come before the key is overwritten, since the old key names the trigger to reset. A
    // forced repeat resets and then sets the same trigger.
    if (found && currentAnimationKey && !currentAnimationKey->empty()) found->ResetTrigger(*currentAnimationKey);
    currentAnimationKey = key;
    if (found) found->SetTrigger(key);
}

void AnimationObserver::PlayTransition(const std::string& key, Callback completed, bool force) {
    onCompleted = std::move(completed);
    PlayTransition(key, force);
}

void AnimationObserver::PlayTransition(const std::string& key, KeyFrameCallback keyFrameFunction, Callback completed,
                                       bool force) {
    keyFrameNotify = std::move(keyFrameFunction);
    onCompleted = std::move(completed);
    PlayTransition(key, force);
}

void AnimationObserver::KeyFrame(const std::string& key) {
    // A copy: the callback may install another one while it runs.
    if (auto notify = keyFrameNotify) notify(key);
}

void AnimationObserver::AnimationEnd() {
    if (auto completed = onCompleted) completed();
}

void AnimationObserver::ActiveFalse() { SetActive(false); }

void AnimationObserver::ActiveTrue() { SetActive(true); }

void AnimationObserver::OnAnimationEvent(std::string_view function, std::string_view parameter) {
    RelayAnimationEvent(function, parameter, *this);
}

} // namespace Client::Framework::View
