// The state-machine animator component: plays the states of an AnimatorController on its
// object, moving between them on triggers and at the ends of clips.
#pragma once

#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/AnimatorController.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Engine {

class Animator final : public AnimationPlayer {
public:
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // A new controller starts over in its default state on the next step.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // Plays the state from normalizedTime (0: its beginning), even when it already plays.
    // Only layer 0 exists (-1, "any layer", means it too).
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    // A set trigger stays set until a transition takes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }

    // "" before the first state is entered.
    const std::string& currentStateName() const;
    // Of the current state: 0 at its start, 1 at the end of its clip, more after loops.
    float normalizedTime() const { return cursor_.normalizedTime(); }

protected:
    // Once a frame while active: take a trigger transition, play on, send the events
    // crossed, and at the clip's end take the end transition.
    void Step(float deltaTime) override;

private:
    static constexpr std::size_t kNoState = static_cast<std::size_t>(-1);

    void Enter(std::size_t state, float normalizedTime);
    const AnimatorState* state() const;
    void TakeTriggerTransition();
    void TakeEndTransition();

    std::shared_ptr<const AnimatorController> controller_;
    std::size_t state_ = kNoState;
    ClipCursor cursor_;
    std::set<std::string, std::less<>> triggers_;
};

} // namespace Engine
