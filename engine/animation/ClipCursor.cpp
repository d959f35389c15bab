/*
 * Moves a playhead along a clip and gathers the events it passes. Advance collects the events
 * between the old and the new time before it stores the new one, then reports the clip's end once.
 * Time is kept unrolled across loops, and the wrapped and normalized times are derived from it
 * when asked for.
 */
#include "engine/animation/ClipCursor.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// A frame that skips more loops than this fires the events of the last ones only, so a
// tiny looping clip can't stall the frame.
constexpr double kMaxLoopsPerStep = 256.0;

// The range leaves out its start, so an event on the border of two steps fires once: at 0.5 it
// belongs to the step 0 to 0.5, not to 0.5 to 1. The first step is inclusive, or an event at the
// start time would be lost.
bool Crosses(double at, double from, double to, bool inclusive) {
    return (at > from || (inclusive && at == from)) && at <= to;
}

} // namespace

ClipCursor::ClipCursor(std::shared_ptr<const AnimationClip> clip, double startTime)
    : clip_(std::move(clip)), time_(startTime > 0.0 ? startTime : 0.0) {}

float ClipCursor::localTime() const {
    if (!clip_) return 0.0f;
    const double length = clip_->length();
    if (clip_->loops()) return static_cast<float>(std::fmod(time_, length));
    return static_cast<float>(std::min(time_, length));
}

float ClipCursor::normalizedTime() const {
    // Without a length to divide by, the value jumps from 0 to 1 when Advance first reaches the
    // end.
    if (!clip_ || clip_->length() <= 0.0f) return ended_ ? 1.0f : 0.0f;
    return static_cast<float>(time_ / clip_->length());
}

bool ClipCursor::Advance(double delta, std::vector<CrossedEvent>& crossed) {
    if (!clip_) return false;
    const double from = time_;
    const double to = time_ + std::max(delta, 0.0);
    if (clip_->loops()) CollectLooped(from, to, fresh_, crossed);
    else CollectOnce(from, to, fresh_, crossed);
    time_ = to;
    fresh_ = false;
    if (ended_ || to < clip_->length()) return false;
    ended_ = true;
    return true;
}

void ClipCursor::Seek(double time) {
    time_ = time;
    fresh_ = false;
    // Worked out again, so after a seek to before the end Advance can report the end once more.
    ended_ = clip_ && time >= clip_->length();
}

void ClipCursor::CollectOnce(double from, double to, bool inclusive, std::vector<CrossedEvent>& crossed) const {
    for (const auto& event : clip_->events())
        if (Crosses(event.time, from, to, inclusive)) crossed.push_back({&event, event.time});
}

void ClipCursor::CollectLooped(double from, double to, bool inclusive, std::vector<CrossedEvent>& crossed) const {
    const double length = clip_->length();
    const double last = std::floor(to / length);
    // With length 2, a step from 3.5 to 6.5 visits loops 1 to 3. An event at 0.5 then lies at 2.5,
    // 4.5 and 6.5, and Crosses keeps the last two.
    const double first = std::max(std::floor(from / length), last - kMaxLoopsPerStep);
    for (double loop = first; loop <= last; loop += 1.0) {
        for (const auto& event : clip_->events()) {
            const double at = loop * length + event.time;
            if (Crosses(at, from, to, inclusive)) crossed.push_back({&event, at});
        }
    }
}

} // namespace Engine
