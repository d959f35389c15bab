// An animation clip: keyframed curves of an object and its children, and events, over a
// length of seconds. Loaded from "PATH.anim.json" or built in code.
//
// File format (every field is checked; a malformed file loads as nullptr and is reported):
//   {
//     "name": "Jump",                      optional; the last part of the path otherwise
//     "length": 1.0,                       seconds, >= 0
//     "wrapMode": "Once",                  optional: "Once" (default), "Loop", "ClampForever"
//     "curves": [                          optional
//       {"path": "Body",                   optional; child names from the animated object, "" itself
//        "property": "localPosition",      localPosition | localEulerAngles | localScale | color | sprite
//        "keys": [{"time": 0, "value": [0, 0, 0]}, ...]},     3 numbers, colour 4 (r, g, b, a)
//       {"property": "sprite",
//        "keys": [{"time": 0, "sheet": "Sprites/Pet", "sprite": "idle_0"}, ...]}
//     ],
//     "events": [{"time": 0.5, "function": "KeyFrame", "parameter": "Step"}]   parameter optional
//   }
// Key and event times lie in [0, length]; keys may come in any order. A curve has at least
// one key. Sprites are looked up once, at load, in Sprite::LoadAll(sheet); a sprite that
// is not there is reported and its key skipped.
#pragma once

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/AnimationEvent.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class WrapMode {
    Once,          // plays to the end and stops there
    Loop,          // starts again from the beginning
    ClampForever,  // holds the last pose and counts as playing until stopped
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);

    static std::shared_ptr<AnimationClip> Load(std::string_view path);
    static std::optional<std::vector<std::shared_ptr<AnimationClip>>> LoadAll(std::string_view path);
    // The clip described by a file's text; origin names it in reports.
    static std::shared_ptr<AnimationClip> Parse(std::string_view text, std::string defaultName,
                                                std::string_view origin);

    void AddCurve(AnimationCurve curve) { curves_.push_back(std::move(curve)); }
    // Events are kept in time order (those of one time in the order added).
    void AddEvent(AnimationEvent event);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }
    bool loops() const { return wrapMode_ == WrapMode::Loop && length_ > 0.0f; }
    const std::vector<AnimationCurve>& curves() const { return curves_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    std::string name_;
    float length_;
    WrapMode wrapMode_;
    std::vector<AnimationCurve> curves_;
    std::vector<AnimationEvent> events_;
};

} // namespace Engine
