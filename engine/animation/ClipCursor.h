// The playhead of one clip: where playback is, which events it crossed in a step, and
// whether it has reached the clip's end.
#pragma once

#include "engine/animation/AnimationClip.h"

#include <memory>
#include <vector>

namespace Engine {

struct CrossedEvent {
    const AnimationEvent* event;  // owned by the cursor's clip
    double at;                    // the playhead time at which it fires
};

class ClipCursor {
public:
    ClipCursor() = default;
    // Starts at the given time; events at exactly that time fire on the first step.
    ClipCursor(std::shared_ptr<const AnimationClip> clip, double startTime);

    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    // Seconds played since the clip's beginning, loops unrolled (it grows past the length).
    double time() const { return time_; }
    // The time within the clip to sample: wrapped for a loop, held at the end otherwise.
    float localTime() const;
    // time / length: 1 at the end of the first pass, 2.5 halfway through a third loop.
    float normalizedTime() const;
    // The end of the clip (of its first pass, for a loop) has been reached.
    bool ended() const { return ended_; }

    // Moves the playhead forward by delta seconds and appends, in time order, the events
    // it crossed. True when this step reached the end for the first time.
    bool Advance(double delta, std::vector<CrossedEvent>& crossed);
    // Moves the playhead back to a point inside the last step (an event there has already
    // been sent); the next step goes on from there.
    void Seek(double time);

private:
    void CollectOnce(double from, double to, bool inclusive, std::vector<CrossedEvent>& crossed) const;
    void CollectLooped(double from, double to, bool inclusive, std::vector<CrossedEvent>& crossed) const;

    std::shared_ptr<const AnimationClip> clip_;
    double time_ = 0.0;
    bool fresh_ = true;  // no step yet: events at the start time still fire
    bool ended_ = false;
};

} // namespace Engine
