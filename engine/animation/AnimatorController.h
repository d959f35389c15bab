// The state machine an Animator runs: named states, each playing a clip at a speed, and
// the transitions between them. Built in code or loaded from "PATH.controller.json".
//
// File format (every field is checked; a malformed file loads as nullptr and is reported):
//   {
//     "name": "Dialog",                          optional; the last part of the path otherwise
//     "defaultState": "Open",                    optional; the first state otherwise
//     "states": [{"name": "Open", "clip": "Animations/DialogOpen", "speed": 1.0}, ...],
//                                                clip: an .anim.json resource path; speed >= 0, optional
//     "transitions": [
//       {"from": "Open", "to": "Idle", "onEnd": true},      when Open's clip reaches its end
//       {"from": "*", "to": "Close", "trigger": "Close"}    "*": from any state, on the trigger
//     ]                                          optional; each has exactly one of trigger / onEnd
//   }
#pragma once

#include "engine/animation/AnimationClip.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // nullptr: an empty state that ends at once
    float speed = 1.0f;
};

struct AnimatorTransition {
    static constexpr std::size_t kAnyState = static_cast<std::size_t>(-1);
    std::size_t from = kAnyState;
    std::size_t to = 0;
    std::string trigger;  // empty: taken when the state's clip reaches its end
};

class AnimatorController {
public:
    static constexpr std::string_view kAnyStateName = "*";

    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    static std::shared_ptr<AnimatorController> Load(std::string_view path);
    static std::optional<std::vector<std::shared_ptr<AnimatorController>>> LoadAll(std::string_view path);
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, std::string defaultName,
                                                     std::string_view origin);

    // Builders: each returns false (and reports) when a name is taken or unknown. The first
    // state added is the default until another is chosen.
    bool AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    bool SetDefaultState(std::string_view name);
    // From a state ("*": any state) to another when the trigger is set.
    bool AddTriggerTransition(std::string_view from, std::string_view to, std::string trigger);
    // From a state to another when its clip reaches its end.
    bool AddEndTransition(std::string_view from, std::string_view to);

    const std::string& name() const { return name_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    std::optional<std::size_t> defaultState() const { return defaultState_; }
    std::optional<std::size_t> FindState(std::string_view name) const;

private:
    bool AddTransition(std::string_view from, std::string_view to, std::string trigger);

    std::string name_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::optional<std::size_t> defaultState_;
};

} // namespace Engine
