// The common part of the two clip players (Animator, Animation): they are stepped by the
// AnimationSystem while their object is active, and send the events their clips cross.
#pragma once

#include "engine/animation/ClipCursor.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine {

class AnimationPlayer : public Component {
public:
    // Steps every live player of an active object, oldest first. Players added meanwhile
    // wait for the next frame.
    static void StepAll(float deltaTime);

protected:
    enum class Outcome {
        Done,         // every event was sent
        Replaced,     // a receiver started other playback; the step is over
        Interrupted,  // a receiver deactivated or destroyed the object; see `at`
    };
    struct SendResult {
        Outcome outcome = Outcome::Done;
        double at = 0.0;  // the time of the event that interrupted
    };

    // When the component wakes (added to an active object, or its object first activated):
    // enlists the player with the animation system.
    void Awake() override;
    // Once a frame while the object is active: move playback on by deltaTime game seconds.
    virtual void Step(float deltaTime) = 0;

    // Called whenever playback is started or stopped, so that a step in progress notices.
    void BeginPlayback() { ++generation_; }
    std::uint64_t generation() const { return generation_; }
    // Sends the events in order, stopping early when a receiver replaces the playback
    // begun at `generation`, or deactivates or destroys the object.
    SendResult SendEvents(const std::vector<CrossedEvent>& crossed, std::uint64_t generation);

private:
    std::uint64_t generation_ = 0;
};

} // namespace Engine
