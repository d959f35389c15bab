// The values a clip gives its object and children at one moment, addressed by child path
// and property, so that poses can be captured, blended and applied later.
#pragma once

#include "engine/animation/AnimationCurve.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AnimationClip;
class GameObject;
class Sprite;

class AnimationPose {
public:
    struct Channel {
        std::string path;
        AnimatedProperty property;
        AnimationCurve::Value value{};
        std::shared_ptr<Sprite> sprite;
    };

    // The clip's values at a time within it.
    static AnimationPose Sample(const AnimationClip& clip, float time);
    // Sample(clip, time).Apply(root), without making the pose: what a playing clip does
    // every frame.
    static void ApplySample(const AnimationClip& clip, float time, GameObject& root);
    // What the objects the clip animates show now, for the properties it animates.
    static AnimationPose Capture(const AnimationClip& clip, const GameObject& root);
    // Between two poses: weight 0 is `from`, 1 is `to`. Channels only one side has keep
    // their values; rotations turn the short way; sprites switch to `to` at once.
    static AnimationPose Blend(const AnimationPose& from, const AnimationPose& to, float weight);

    // Writes the pose to the objects under root; paths that lead nowhere are skipped.
    void Apply(GameObject& root) const;

    const std::vector<Channel>& channels() const { return channels_; }

private:
    const Channel* Find(const std::string& path, AnimatedProperty property) const;

    std::vector<Channel> channels_;
};

} // namespace Engine
