// Animation events: a function name and a string placed at a time of a clip, sent to the
// components of the animated object that want them.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class GameObject;

struct AnimationEvent {
    float time = 0.0f;
    std::string function;   // "KeyFrame", "AnimationEnd", "ActiveFalse", ...: receivers decide
    std::string parameter;  // "" when the event has none
};

// A component that wants the events of the clips played on its object.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    // When playback crosses the event's time, on the frame it does, from the animation system.
    virtual void OnAnimationEvent(std::string_view function, std::string_view parameter) = 0;
};

// Sends the event to every active receiver component of the object. A receiver that
// throws is reported; the others still get the event.
void SendAnimationEvent(GameObject& object, const AnimationEvent& event);

} // namespace Engine
