/*
 * Runs a state machine on one object. Step is the driver: it enters the default state when none is
 * current, lets a set trigger change the state, advances the cursor, writes the clip's pose, sends
 * the crossed events and last takes an end transition. Both kinds of transition and Play change
 * state through Enter, which replaces the cursor and begins a new playback.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationPose.h"
#include "engine/core/Console.h"
#include "engine/scene/GameObject.h"

#include <fmt/format.h>

namespace Engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // The index and cursor refer to the old controller's states. Triggers are left alone, so one
    // set earlier can still drive the new controller.
    state_ = kNoState;
    cursor_ = {};
    BeginPlayback();
}

const AnimatorState* Animator::state() const {
    // kNoState is the largest size_t, so the bounds test rejects it without a check of its own.
    return controller_ && state_ < controller_->states().size() ? &controller_->states()[state_] : nullptr;
}

const std::string& Animator::currentStateName() const {
    // Static, so that the returned reference stays valid when there is no state.
    static const std::string none;
    const AnimatorState* current = state();
    return current ? current->name : none;
}

void Animator::Enter(std::size_t state, float normalizedTime) {
    state_ = state;
    const auto& clip = controller_->states()[state].clip;
    const double length = clip ? clip->length() : 0.0;
    // A state without a clip gets an empty one of zero length, because Step dereferences the
    // cursor's clip. For a 2 s clip, a normalizedTime of 0.5 starts at 1 s.
    cursor_ = ClipCursor(clip ? clip : std::make_shared<const AnimationClip>("", 0.0f), normalizedTime * length);
    BeginPlayback();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != 0 && layer != -1) {
        Console::Report(LogLevel::Warning, "animation", fmt::format("'{}': the animator has no layer {}", name(), layer));
        return;
    }
    auto found = controller_ ? controller_->FindState(stateName) : std::nullopt;
    if (!found) {
        Console::Report(LogLevel::Warning, "animation", fmt::format("'{}': no animator state '{}'", name(), stateName));
        return;
    }
    // The comparison also turns NaN into 0; values above 1 pass through.
    Enter(*found, normalizedTime > 0.0f ? normalizedTime : 0.0f);
}

void Animator::SetTrigger(std::string_view name) { triggers_.emplace(name); }

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

// Transitions from any state are looked at first, then the current state's, in the order
// they were added.
void Animator::TakeTriggerTransition() {
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t from = pass == 0 ? AnimatorTransition::kAnyState : state_;
        for (const auto& transition : controller_->transitions()) {
            if (transition.from != from || transition.trigger.empty()) continue;
            auto it = triggers_.find(transition.trigger);
            if (it == triggers_.end()) continue;
            // Returning after the first match means that a step uses up one trigger at most; the
            // others stay set for later steps.
            triggers_.erase(it);
            Enter(transition.to, 0.0f);
            return;
        }
    }
}

void Animator::TakeEndTransition() {
    for (const auto& transition : controller_->transitions()) {
        if (transition.from != state_ || !transition.trigger.empty()) continue;
        Enter(transition.to, 0.0f);
        return;
    }
}

void Animator::Step(float deltaTime) {
    if (!controller_) return;
    if (!state()) {
        if (!controller_->defaultState()) return;
        Enter(*controller_->defaultState(), 0.0f);
    }
    TakeTriggerTransition();
    // Read after the trigger transition, whose Enter begins a new playback: the number must belong
    // to the playback whose events are sent below.
    const std::uint64_t playback = generation();
    // Kept alive here: a receiver may replace the state and so the clip the events belong to.
    const auto clip = cursor_.clip();
    std::vector<CrossedEvent> crossed;
    const bool reachedEnd = cursor_.Advance(static_cast<double>(deltaTime) * state()->speed, crossed);
    // The pose is written before the events go out, so receivers find the object as it is at the
    // end of the step.
    AnimationPose::ApplySample(*clip, cursor_.localTime(), gameObject());
    const SendResult sent = SendEvents(crossed, playback);
    if (sent.outcome == Outcome::Replaced) return;
    if (sent.outcome == Outcome::Interrupted) {
        // Events after this point have not been sent; with the playhead back here, the next step
        // crosses them again.
        cursor_.Seek(sent.at);
        // The end itself hid the object: the state is over, so move on now.
        if (!reachedEnd || !cursor_.ended()) return;
    }
    // Time past the end is not carried over: a 1 s clip at 0.95 s stepped by 0.1 s loses 0.05 s,
    // and the next state starts at 0.
    if (reachedEnd) TakeEndTransition();
}

} // namespace Engine
