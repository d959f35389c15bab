// The legacy clip player component: clips by name, one playing at a time, with plain
// play, stop and a cross-fade from the present pose.
#pragma once

#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/AnimationPose.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Animation final : public AnimationPlayer {
public:
    static constexpr float kDefaultFade = 0.3f;

    // Adds the clip under the name, replacing a clip of that name.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    std::shared_ptr<const AnimationClip> GetClip(std::string_view name) const;

    // The default clip, also added under its own name.
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AnimationClip> clip);
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }

    // Plays the default clip / the named clip from its start; false when there is none.
    bool Play();
    bool Play(std::string_view name);
    // Blends from the present pose to the named clip over fadeLength seconds. The previous
    // clip stops playing at once. A clip that already plays goes on where it is.
    void CrossFade(std::string_view name, float fadeLength = kDefaultFade);
    // Stops playback; the pose stays as it is.
    void Stop();

    // A Once clip plays until its end; Loop and ClampForever clips until stopped or replaced.
    bool IsPlaying(std::string_view name) const { return playing_ && playingName_ == name; }
    bool isPlaying() const { return playing_; }
    // Seconds into the playing clip, loops unrolled.
    double time() const { return cursor_.time(); }

protected:
    // Before the first update: plays the default clip when playAutomatically is on.
    void Start() override;
    // Once a frame while active: plays on, applies the pose (blended while fading) and
    // sends the events crossed.
    void Step(float deltaTime) override;

private:
    struct Fade {
        AnimationPose from;
        double length;
        double elapsed = 0.0;
    };

    void Begin(std::string name, std::shared_ptr<const AnimationClip> clip);
    AnimationPose PoseNow(float deltaTime);

    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> clips_;
    std::shared_ptr<const AnimationClip> clip_;
    bool playAutomatically_ = true;
    bool playing_ = false;
    std::string playingName_;
    ClipCursor cursor_;
    std::optional<Fade> fade_;
};

} // namespace Engine
