/*
 * Receives clip events by function name and turns them into callback runs or changes of the
 * object's active flag. Both callbacks start as do-nothing ones but may later be set empty, so
 * each is tested before it is called.
 */
#include "framework/view/AnimationObserverBase.h"

#include "framework/view/NoCallbacks.h"

namespace Client::Framework::View {

AnimationObserverBase::AnimationObserverBase() : keyFrameNotify(NoKeyFrame()), onCompleted(NoCompletion()) {}

void AnimationObserverBase::KeyFrame(const std::string& key) {
    // A copy: the callback may install another one while it runs.
    if (auto notify = keyFrameNotify) notify(key);
}

void AnimationObserverBase::AnimationEnd() {
    // Copied as in KeyFrame, since a completion often starts the next clip with its own.
    if (auto completed = onCompleted) completed();
}

void AnimationObserverBase::ActiveFalse() { SetActive(false); }

void AnimationObserverBase::ActiveTrue() { SetActive(true); }

void AnimationObserverBase::OnAnimationEvent(std::string_view function, std::string_view parameter) {
    if (function == "KeyFrame") KeyFrame(std::string(parameter));
    else if (function == "AnimationEnd") AnimationEnd();
    else if (function == "ActiveFalse") ActiveFalse();
    else if (function == "ActiveTrue") ActiveTrue();
}

} // namespace Client::Framework::View
