// Turns finger down / move / up events into the touch list of each frame. A touch that
// ended is listed as Ended (or Canceled) for one frame and then gone.
#pragma once

#include "engine/input/Touch.h"

#include <cstdint>
#include <vector>

namespace Engine {

class TouchTracker {
public:
    enum class EventKind { Begin, Move, End, Cancel };
    struct Event {
        EventKind kind;
        std::int64_t fingerId;
        Vector2 position;
    };

    // Called at the start of each frame, before that frame's events: drops the touches that
    // ended last frame, makes the others Stationary, then applies the events carried over.
    void BeginFrame();
    void Apply(const Event& event);
    void Clear();

    // Oldest first.
    const std::vector<Touch>& touches() const { return touches_; }

private:
    Touch* Find(std::int64_t fingerId);
    // Whether the event must wait for the next frame so that every phase is seen: the end
    // of a touch that began this frame, or a new touch on a finger that ended this frame.
    bool MustWait(const Event& event);
    void Begin(const Event& event);
    void Move(Touch& touch, Vector2 position);
    void End(Touch& touch, Vector2 position, TouchPhase phase);

    std::vector<Touch> touches_;
    std::vector<Event> carried_;  // events held back for the next frame, in order
};

} // namespace Engine
