/*
 * Reads controller JSON into states and transitions, and holds the builders that the reader shares
 * with code. Load finds and reads the file, Parse wraps the whole reading in one try block, and
 * Read fills a new controller: states first, then the default, then transitions, because names are
 * looked up among the states already added. The reader throws on bad input and Parse turns that
 * into one report and nullptr, while the builders report by themselves and return false.
 * Transitions keep state indices, so states_ must not be reordered or shrunk once transitions
 * exist.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationJson.h"
#include "engine/core/Console.h"
#include "engine/resource/Resources.h"

#include <fmt/format.h>

namespace Engine {
namespace {

using nlohmann::json;
using namespace AnimationJson;

void Fault(const std::string& message) { Console::Report(LogLevel::Error, "animation", message); }

// The text after the last slash: "UI/Dialog" gives "Dialog", a path without a slash comes back
// whole, and one that ends in a slash gives "".
std::string LastPart(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Checks what AddState checks as well, because AddState only reports and returns false, a result
// that is not looked at here. Throwing makes the whole load fail instead of leaving out one state.
void ReadState(AnimatorController& controller, const json& entry, const std::string& where) {
    const std::string name = String(entry, "name", where);
    if (name.empty() || name == AnimatorController::kAnyStateName)
        throw FormatError(where + ".name: '" + name + "' can't name a state");
    const std::string clipPath = String(entry, "clip", where);
    const float speed = Number(entry, "speed", 1.0f, where);
    if (speed < 0.0f) throw FormatError(where + ".speed: must not be negative");
    auto clip = AnimationClip::Load(clipPath);
    // A state read from a file must have a clip that loads. The empty state with a null clip can
    // be made only through AddState.
    if (!clip) throw FormatError(where + ".clip: no clip at '" + clipPath + "'");
    if (controller.FindState(name)) throw FormatError(where + ".name: '" + name + "' is used twice");
    controller.AddState(name, std::move(clip), speed);
}

void ReadTransition(AnimatorController& controller, const json& entry, const std::string& where) {
    const std::string from = String(entry, "from", where);
    const std::string to = String(entry, "to", where);
    const bool onEnd = Boolean(entry, "onEnd", false, where);
    const bool hasTrigger = entry.is_object() && entry.contains("trigger");
    // Equal flags mean both or neither was given, and both cases are errors. "onEnd": false beside
    // a trigger passes, since false differs from true.
    if (onEnd == hasTrigger) throw FormatError(where + ": needs exactly one of trigger and onEnd");
    if (from != AnimatorController::kAnyStateName && !controller.FindState(from))
        throw FormatError(where + ".from: no state '" + from + "'");
    if (!controller.FindState(to)) throw FormatError(where + ".to: no state '" + to + "'");
    if (onEnd) {
        // AddEndTransition refuses this too, but it would only drop the transition and let the
        // load succeed.
        if (from == AnimatorController::kAnyStateName) throw FormatError(where + ": onEnd needs a named from state");
        controller.AddEndTransition(from, to);
        return;
    }
    std::string trigger = String(entry, "trigger", where);
    if (trigger.empty()) throw FormatError(where + ".trigger: must not be empty");
    controller.AddTriggerTransition(from, to, std::move(trigger));
}

std::shared_ptr<AnimatorController> Read(const json& root, std::string defaultName) {
    auto controller = std::make_shared<AnimatorController>(String(root, "name", defaultName, ""));
    const auto& states = Array(root, "states", false, "");
    // One state is enough to guarantee a default, because AddState makes the first one the
    // default.
    if (states.empty()) throw FormatError("states: a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) ReadState(*controller, states[i], Item("", "states", i));
    if (root.contains("defaultState")) {
        const std::string name = String(root, "defaultState", "");
        // The test is for a value in the optional, so the first state, index 0, counts as found.
        if (!controller->FindState(name)) throw FormatError("defaultState: no state '" + name + "'");
        controller->SetDefaultState(name);
    }
    const auto& transitions = Array(root, "transitions", true, "");
    for (std::size_t i = 0; i < transitions.size(); ++i)
        ReadTransition(*controller, transitions[i], Item("", "transitions", i));
    return controller;
}

} // namespace

// An exception leaves the half-built controller to be freed with its shared_ptr, so callers get a
// complete controller or nullptr. The origin is used only to say in the report where the text came
// from.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string defaultName,
                                                              std::string_view origin) {
    try {
        return Read(ParseObject(text), std::move(defaultName));
    } catch (const std::exception& e) {
        Fault(fmt::format("{}: {}", origin, e.what()));
        return nullptr;
    }
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
    auto file = Resources::Find(path, {".controller.json"});
    if (!file) return nullptr;
    auto text = Resources::ReadFile(*file);
    if (!text) {
        Fault(file->string() + ": can't be read");
        return nullptr;
    }
    // The default name comes from the requested path, not from the file, whose stem would still
    // end in ".controller".
    return Parse(*text, LastPart(path), file->string());
}

std::optional<std::vector<std::shared_ptr<AnimatorController>>> AnimatorController::LoadAll(std::string_view path) {
    auto one = Load(path);
    if (!one) return std::nullopt;
    return std::vector<std::shared_ptr<AnimatorController>>{std::move(one)};
}

// Compares names exactly, in the order of adding. AddState keeps names unique, so at most one
// state can match and the index found is the one transitions store.
std::optional<std::size_t> AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return i;
    return std::nullopt;
}

bool AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    if (name.empty() || name == kAnyStateName || FindState(name)) {
        Fault(fmt::format("controller '{}': can't add a state named '{}'", name_, name));
        return false;
    }
    // Negative speeds become 0, and so does NaN, because it fails the comparison.
    states_.push_back({std::move(name), std::move(clip), speed > 0.0f ? speed : 0.0f});
    if (!defaultState_) defaultState_ = states_.size() - 1;
    return true;
}

bool AnimatorController::SetDefaultState(std::string_view name) {
    auto state = FindState(name);
    if (!state) {
        Fault(fmt::format("controller '{}': no state '{}' to start in", name_, name));
        return false;
    }
    defaultState_ = state;
    return true;
}

bool AnimatorController::AddTriggerTransition(std::string_view from, std::string_view to, std::string trigger) {
    // An empty trigger is how AddTransition marks an end transition, so letting one through would
    // silently make a different kind of transition.
    if (trigger.empty()) {
        Fault(fmt::format("controller '{}': a trigger transition needs a trigger name", name_));
        return false;
    }
    return AddTransition(from, to, std::move(trigger));
}

bool AnimatorController::AddEndTransition(std::string_view from, std::string_view to) {
    // AddTransition itself accepts "*", so this rule has to be kept here.
    if (from == kAnyStateName) {
        Fault(fmt::format("controller '{}': an end transition needs a named from state", name_));
        return false;
    }
    return AddTransition(from, to, {});
}

bool AnimatorController::AddTransition(std::string_view from, std::string_view to, std::string trigger) {
    auto target = FindState(to);
    // "*" becomes kAnyState, the largest size_t, which is no valid index: compare against it
    // before using from to index states_. As a target "*" fails, because AddState lets no state
    // have that name.
    auto source = from == kAnyStateName ? std::optional<std::size_t>(AnimatorTransition::kAnyState) : FindState(from);
    if (!target || !source) {
        Fault(fmt::format("controller '{}': no transition from '{}' to '{}': unknown state", name_, from, to));
        return false;
    }
    // Appended in call order, with no check for duplicates.
    transitions_.push_back({*source, *target, std::move(trigger)});
    return true;
}

} // namespace Engine
