/*
 * Drives one transform property from a captured start to a fixed end. Advance checks in a fixed
 * order: finished, object gone, paused, delay, then capture and write. Once finished_ is set
 * nothing restarts the tween, and a vanished object sets it too.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Negative or not-a-number times count as zero.
double NonNegative(float seconds) { return seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

} // namespace

Tween::Tween(GameObject& target, Property property, Vector3 to, float duration, TweenOptions options)
    : target_(target.ref()), property_(property), to_(to), duration_(NonNegative(duration)),
      delay_(NonNegative(options.delay)), ease_(options.ease), onComplete_(std::move(options.onComplete)) {}

GameObject* Tween::target() const {
    // An object already marked for destruction counts as gone, so it is no longer written to.
    GameObject* object = target_.get();
    return object && !object->destroyRequested() ? object : nullptr;
}

Vector3 Tween::Read(const GameObject& object) const {
    const Transform& transform = object.transform();
    return property_ == Property::LocalPosition ? transform.localPosition() : transform.localScale();
}

void Tween::Write(GameObject& object, Vector3 value) const {
    Transform& transform = object.transform();
    if (property_ == Property::LocalPosition) transform.SetLocalPosition(value);
    else transform.SetLocalScale(value);
}

Tween::Status Tween::Advance(float delta) {
    if (finished_) return Status::Ended;
    GameObject* object = target();
    if (!object) {
        finished_ = true;
        return Status::Ended;
    }
    if (paused_) return Status::Running;
    elapsed_ += NonNegative(delta);
    if (elapsed_ < delay_) return Status::Running;
    // Read only after the delay, so movement during the delay is respected.
    if (!captured_) {
        from_ = Read(*object);
        captured_ = true;
    }
    // With delay 0.5 and duration 2, an elapsed time of 1.5 gives 0.5. A zero duration skips the
    // division and ends at once.
    const double progress = duration_ > 0.0 ? std::min(1.0, (elapsed_ - delay_) / duration_) : 1.0;
    const float eased = Easing::Evaluate(ease_, static_cast<float>(progress));
    // The end value is written directly, free of interpolation rounding.
    Write(*object, progress >= 1.0 ? to_ : Vector3::Lerp(from_, to_, eased));
    if (progress < 1.0) return Status::Running;
    finished_ = true;
    return Status::Reached;
}

void Tween::Restart() {
    if (finished_) return;
    elapsed_ = 0.0;
    paused_ = false;
    // The start value stays the one captured on the first run, so a restart looks the same.
    if (GameObject* object = target(); object && captured_) Write(*object, from_);
}

void Tween::Complete() {
    if (finished_) return;
    if (GameObject* object = target()) Write(*object, to_);
    finished_ = true;
}

} // namespace Engine
