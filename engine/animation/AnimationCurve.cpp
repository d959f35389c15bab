/*
 * Builds animation curves with their keys in time order and reads them at a given time; it also
 * maps animated properties to their file names and back. Each factory sorts its keys once, and
 * both lookups then binary-search on that order without checking it. A curve gets keys of one kind
 * only, so asking it for the other kind gives zeros or a null sprite.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr std::pair<AnimatedProperty, std::string_view> kNames[] = {
    {AnimatedProperty::LocalPosition, "localPosition"},
    {AnimatedProperty::LocalEulerAngles, "localEulerAngles"},
    {AnimatedProperty::LocalScale, "localScale"},
    {AnimatedProperty::Color, "color"},
    {AnimatedProperty::Sprite, "sprite"},
};

template <class K>
void SortByTime(std::vector<K>& keys) {
    // Stable, so keys of equal time stay in the order given. Between other keys such a pair makes
    // a jump: from that time on the later key counts.
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

} // namespace

std::string_view PropertyName(AnimatedProperty property) {
    for (const auto& [value, name] : kNames)
        if (value == property) return name;
    return "?";
}

bool ParseProperty(std::string_view name, AnimatedProperty& property) {
    // An unknown name leaves the output argument as it was.
    for (const auto& [value, known] : kNames) {
        if (known != name) continue;
        property = value;
        return true;
    }
    return false;
}

int ComponentCount(AnimatedProperty property) {
    switch (property) {
    case AnimatedProperty::Color: return 4;
    case AnimatedProperty::Sprite: return 0;
    default: return 3;
    }
}

AnimationCurve AnimationCurve::Numbers(std::string path, AnimatedProperty property, std::vector<Key> keys) {
    AnimationCurve curve(std::move(path), property);
    curve.keys_ = std::move(keys);
    SortByTime(curve.keys_);
    return curve;
}

AnimationCurve AnimationCurve::Sprites(std::string path, std::vector<SpriteKey> keys) {
    AnimationCurve curve(std::move(path), AnimatedProperty::Sprite);
    curve.spriteKeys_ = std::move(keys);
    SortByTime(curve.spriteKeys_);
    return curve;
}

AnimationCurve::Value AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return {};
    // The early returns at both ends guarantee the search below a key on each side of the time, so
    // neither next nor next - 1 leaves the vector.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Key& key) { return t < key.time; });
    const Key& after = *next;
    const Key& before = *(next - 1);
    const float span = after.time - before.time;
    // With values 10 at 1 s and 20 at 3 s, time 1.5 gives a span of 2, a share of 0.25 and the
    // value 12.5.
    const float share = span > 0.0f ? (time - before.time) / span : 1.0f;
    Value value{};
    for (std::size_t i = 0; i < value.size(); ++i)
        value[i] = before.value[i] + (after.value[i] - before.value[i]) * share;
    return value;
}

std::shared_ptr<Sprite> AnimationCurve::SpriteAt(float time) const {
    if (spriteKeys_.empty()) return nullptr;
    // Finds the first key later than the time, so a key takes effect exactly at its own time. With
    // keys at 0 and 0.5, time 0.5 already shows the second sprite.
    auto next = std::upper_bound(spriteKeys_.begin(), spriteKeys_.end(), time,
                                 [](float t, const SpriteKey& key) { return t < key.time; });
    return next == spriteKeys_.begin() ? next->sprite : (next - 1)->sprite;
}

} // namespace Engine
