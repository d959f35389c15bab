/*
 * Moves animated values between clips, poses and scene objects. A pose is a list of channels, each
 * a child path, a property and its value; Sample fills it from a clip at a time, Capture from the
 * object as it stands, and Blend mixes two such lists. Apply writes a pose to the objects found
 * under a root, while ApplySample goes from clip to object directly. Paths are looked up again on
 * each application, and one that leads nowhere is skipped.
 */
#include "engine/animation/AnimationPose.h"

#include "engine/animation/AnimationClip.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"

namespace Engine {
namespace {

Vector3 AsVector(const AnimationCurve::Value& value) { return {value[0], value[1], value[2]}; }
// The unused fourth number is zero on both sides of a blend, so Mix can run over all four without
// asking how many count.
AnimationCurve::Value FromVector(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
Color AsColor(const AnimationCurve::Value& value) { return {value[0], value[1], value[2], value[3]}; }

// The first live component of the object with the interface, or nullptr.
template <class Interface>
Interface* FirstOf(const GameObject& object) {
    // Destroyed components can still be in the list, so they are passed over here and in
    // ForEachOf. Capturing reads the first match only, while applying writes to them all.
    for (const auto& component : object.components())
        if (auto* typed = object.world().As<Interface>(*component); typed && !component->destroyed()) return typed;
    return nullptr;
}

// Every live component of the object with the interface gets the call.
template <class Interface, class Call>
void ForEachOf(const GameObject& object, Call&& call) {
    for (const auto& component : object.components())
        if (auto* typed = object.world().As<Interface>(*component); typed && !component->destroyed()) call(*typed);
}

// False means that the object has no component to read the colour or sprite from. Capture then
// leaves the channel out, and Blend takes the target's value unmixed.
bool CaptureChannel(const GameObject& target, AnimationPose::Channel& channel) {
    const Transform& transform = target.transform();
    switch (channel.property) {
    case AnimatedProperty::LocalPosition: channel.value = FromVector(transform.localPosition()); return true;
    case AnimatedProperty::LocalEulerAngles: channel.value = FromVector(transform.localEulerAngles()); return true;
    case AnimatedProperty::LocalScale: channel.value = FromVector(transform.localScale()); return true;
    case AnimatedProperty::Color:
        if (auto* colored = FirstOf<IColorTarget>(target)) {
            const Color color = colored->color();
            channel.value = {color.r, color.g, color.b, color.a};
            return true;
        }
        return false;
    case AnimatedProperty::Sprite:
        if (auto* drawn = FirstOf<ISpriteTarget>(target)) {
            channel.sprite = drawn->sprite();
            return true;
        }
        return false;
    }
    return false;
}

void ApplyValue(GameObject& target, AnimatedProperty property, const AnimationCurve::Value& value,
                const std::shared_ptr<Sprite>& sprite) {
    Transform& transform = target.transform();
    switch (property) {
    case AnimatedProperty::LocalPosition: transform.SetLocalPosition(AsVector(value)); break;
    case AnimatedProperty::LocalEulerAngles: transform.SetLocalEulerAngles(AsVector(value)); break;
    case AnimatedProperty::LocalScale: transform.SetLocalScale(AsVector(value)); break;
    case AnimatedProperty::Color:
        ForEachOf<IColorTarget>(target, [&](IColorTarget& colored) { colored.SetColor(AsColor(value)); });
        break;
    case AnimatedProperty::Sprite:
        // Without a sprite the one now drawn stays, rather than being cleared.
        if (!sprite) break;
        ForEachOf<ISpriteTarget>(target, [&](ISpriteTarget& drawn) { drawn.SetSprite(sprite); });
        break;
    }
}

void ApplyChannel(GameObject& target, const AnimationPose::Channel& channel) {
    ApplyValue(target, channel.property, channel.value, channel.sprite);
}

AnimationCurve::Value Mix(const AnimationPose::Channel& from, const AnimationPose::Channel& to, float weight) {
    // Angles are mixed as rotations. Number by number, halfway from 350 to 10 degrees would be
    // 180, the far side of the circle.
    if (to.property == AnimatedProperty::LocalEulerAngles) {
        const Quaternion turned =
            Quaternion::Slerp(Quaternion::Euler(AsVector(from.value)), Quaternion::Euler(AsVector(to.value)), weight);
        return FromVector(turned.eulerAngles());
    }
    AnimationCurve::Value mixed{};
    // From 2 to 6 at weight 0.25 gives 2 + 4 * 0.25 = 3.
    for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = from.value[i] + (to.value[i] - from.value[i]) * weight;
    return mixed;
}

} // namespace

// Channels follow the order of the curves, and two curves of one path and property both stay, so
// the later one wins when applied. Curves without keys give no channel, which leaves their
// property alone.
AnimationPose AnimationPose::Sample(const AnimationClip& clip, float time) {
    AnimationPose pose;
    pose.channels_.reserve(clip.curves().size());
    for (const auto& curve : clip.curves()) {
        if (curve.empty()) continue;
        Channel channel{curve.path(), curve.property(), {}, nullptr};
        if (curve.property() == AnimatedProperty::Sprite) channel.sprite = curve.SpriteAt(time);
        else channel.value = curve.Evaluate(time);
        pose.channels_.push_back(std::move(channel));
    }
    return pose;
}

// Gives the object what Sample followed by Apply would, without building channels or copying
// paths. Animation::Step uses it on frames with no fade.
void AnimationPose::ApplySample(const AnimationClip& clip, float time, GameObject& root) {
    static const std::shared_ptr<Sprite> none;
    for (const auto& curve : clip.curves()) {
        if (curve.empty()) continue;
        GameObject* target = root.Find(curve.path());
        if (!target) continue;
        // The empty value is ignored for a sprite, as the shared null sprite is for the number
        // properties.
        if (curve.property() == AnimatedProperty::Sprite) ApplyValue(*target, curve.property(), {}, curve.SpriteAt(time));
        else ApplyValue(*target, curve.property(), curve.Evaluate(time), none);
    }
}

AnimationPose AnimationPose::Capture(const AnimationClip& clip, const GameObject& root) {
    AnimationPose pose;
    for (const auto& curve : clip.curves()) {
        const GameObject* target = root.Find(curve.path());
        // One channel is enough for a path and property, since the object has one present value
        // and Find returns the first match.
        if (!target || pose.Find(curve.path(), curve.property())) continue;
        Channel channel{curve.path(), curve.property(), {}, nullptr};
        if (CaptureChannel(*target, channel)) pose.channels_.push_back(std::move(channel));
    }
    return pose;
}

// Starts from the target pose, so each channel the two share is mixed in place and one missing
// from the start pose takes its target value at once. Weight 0 gives the start's numbers and
// weight 1 the target's.
AnimationPose AnimationPose::Blend(const AnimationPose& from, const AnimationPose& to, float weight) {
    AnimationPose blended = to;
    for (auto& channel : blended.channels_) {
        const Channel* start = from.Find(channel.path, channel.property);
        // Sprites can't be mixed, so the target's sprite shows from the first blended frame.
        if (start && channel.property != AnimatedProperty::Sprite) channel.value = Mix(*start, channel, weight);
    }
    // Channels found only in the start pose are held at their starting value for as long as the
    // blend runs.
    for (const auto& channel : from.channels_)
        if (!to.Find(channel.path, channel.property)) blended.channels_.push_back(channel);
    return blended;
}

void AnimationPose::Apply(GameObject& root) const {
    for (const auto& channel : channels_)
        if (GameObject* target = root.Find(channel.path)) ApplyChannel(*target, channel);
}

// The pointer refers into the channel list and is good only until that list changes; Capture and
// Blend use it at once and don't keep it.
const AnimationPose::Channel* AnimationPose::Find(const std::string& path, AnimatedProperty property) const {
    for (const auto& channel : channels_)
        if (channel.property == property && channel.path == path) return &channel;
    return nullptr;
}

} // namespace Engine
