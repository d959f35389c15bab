// What the animation observers share: the do-nothing callbacks they start with, and the
// mapping of clip event names to their receivers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Client::Framework::View {

const std::function<void(const std::string&)>& NoKeyFrame();
const std::function<void()>& NoCompletion();

// "KeyFrame" (parameter: the key), "AnimationEnd", "ActiveFalse", "ActiveTrue"; other
// names are not the observers' business and are ignored.
template <class Observer>
void RelayAnimationEvent(std::string_view function, std::string_view parameter, Observer& observer) {
    if (function == "KeyFrame") observer.KeyFrame(std::string(parameter));
    else if (function == "AnimationEnd") observer.AnimationEnd();
    else if (function == "ActiveFalse") observer.ActiveFalse();
    else if (function == "ActiveTrue") observer.ActiveTrue();
}

} // namespace Client::Framework::View
