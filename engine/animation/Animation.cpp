/*
 * Plays one clip at a time on a game object, chosen from a list of named clips. Play and CrossFade
 * both go through Begin, which puts a new cursor at time zero; Step then moves that cursor each
 * frame, poses the object and sends the events crossed. A fade is a captured pose that Step mixes
 * with the clip's own until its time is up. Each start or stop raises the generation, by which a
 * step in progress learns that a receiver changed the playback.
 */
#include "engine/animation/Animation.h"

#include "engine/core/Console.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) {
        Console::Report(LogLevel::Warning, "animation", fmt::format("'{}': no clip to add as '{}'", this->name(), name));
        return;
    }
    // A replaced clip keeps its place in the list. The cursor is not touched, so playback already
    // under way goes on with the old clip.
    for (auto& [known, held] : clips_) {
        if (known != name) continue;
        held = std::move(clip);
        return;
    }
    clips_.emplace_back(std::move(name), std::move(clip));
}

std::shared_ptr<const AnimationClip> Animation::GetClip(std::string_view name) const {
    for (const auto& [known, held] : clips_)
        if (known == name) return held;
    return nullptr;
}

void Animation::SetClip(std::shared_ptr<const AnimationClip> clip) {
    clip_ = std::move(clip);
    // A clip already held under that name is kept, so Play() and Play(name) can then play
    // different clips.
    if (clip_ && !GetClip(clip_->name())) AddClip(clip_, clip_->name());
}

void Animation::Start() {
    // Playback begun before the first update is not restarted.
    if (playAutomatically_ && clip_ && !playing_) Play();
}

void Animation::Begin(std::string name, std::shared_ptr<const AnimationClip> clip) {
    playingName_ = std::move(name);
    cursor_ = ClipCursor(std::move(clip), 0.0);
    playing_ = true;
    BeginPlayback();
}

bool Animation::Play() {
    if (!clip_) return false;
    fade_.reset();
    Begin(clip_->name(), clip_);
    return true;
}

bool Animation::Play(std::string_view name) {
    auto clip = GetClip(name);
    if (!clip) {
        Console::Report(LogLevel::Warning, "animation", fmt::format("'{}': no clip named '{}'", this->name(), name));
        return false;
    }
    fade_.reset();
    Begin(std::string(name), std::move(clip));
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    auto clip = GetClip(name);
    if (!clip) {
        Console::Report(LogLevel::Warning, "animation", fmt::format("'{}': no clip named '{}'", this->name(), name));
        return;
    }
    if (IsPlaying(name)) return;
    // Captured before Begin, while the object still shows the old pose. The positive length also
    // keeps PoseNow from dividing by zero.
    if (fadeLength > 0.0f) fade_ = Fade{AnimationPose::Capture(*clip, gameObject()), fadeLength};
    else fade_.reset();
    Begin(std::string(name), std::move(clip));
}

void Animation::Stop() {
    playing_ = false;
    fade_.reset();
    BeginPlayback();
}

AnimationPose Animation::PoseNow(float deltaTime) {
    AnimationPose pose = AnimationPose::Sample(*cursor_.clip(), cursor_.localTime());
    if (!fade_) return pose;
    fade_->elapsed += deltaTime;
    // With a length of 0.3, an elapsed 0.15 gives weight 0.5, halfway to the clip's pose.
    const double weight = std::min(1.0, fade_->elapsed / fade_->length);
    if (weight >= 1.0) {
        fade_.reset();
        return pose;
    }
    return AnimationPose::Blend(fade_->from, pose, static_cast<float>(weight));
}

void Animation::Step(float deltaTime) {
    if (!playing_) return;
    // Taken before the events go out, so that SendEvents can compare it with the value a receiver
    // leaves behind.
    const std::uint64_t playback = generation();
    const auto clip = cursor_.clip();
    std::vector<CrossedEvent> crossed;
    const bool reachedEnd = cursor_.Advance(deltaTime, crossed);
    if (fade_) PoseNow(deltaTime).Apply(gameObject());
    else AnimationPose::ApplySample(*cursor_.clip(), cursor_.localTime(), gameObject());
    // Stopped before the events go out, so that an end receiver sees it stopped and may
    // start the next clip.
    if (reachedEnd && clip->wrapMode() == WrapMode::Once) playing_ = false;
    const SendResult sent = SendEvents(crossed, playback);
    if (sent.outcome != Outcome::Interrupted) return;
    // Back to the interrupting event, so the rest of the step is not lost. A Once clip of 1 second
    // that reached its end but was interrupted at 0.5 is not over there, so it is set playing
    // again.
    cursor_.Seek(sent.at);
    if (!cursor_.ended()) playing_ = true;
}

} // namespace Engine
