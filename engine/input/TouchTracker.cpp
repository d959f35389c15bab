// Touch phases over frames, including the events held back so that a touch that begins
// and ends within one frame is still seen as Began first.
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace Engine {
namespace {

bool HasEnded(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

} // namespace

void TouchTracker::BeginFrame() {
    std::erase_if(touches_, HasEnded);
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
    std::vector<Event> carried = std::move(carried_);
    carried_.clear();
    for (const Event& event : carried) Apply(event);
}

void TouchTracker::Apply(const Event& event) {
    // Once one event of a finger waits, the later ones wait behind it to keep their order.
    const bool queuedBehind = std::any_of(carried_.begin(), carried_.end(),
                                          [&](const Event& e) { return e.fingerId == event.fingerId; });
    if (queuedBehind || MustWait(event)) {
        carried_.push_back(event);
        return;
    }
    Touch* touch = Find(event.fingerId);
    switch (event.kind) {
    case EventKind::Begin:
        // A second down of a finger still down means its up was lost: treat it as a move.
        if (touch) Move(*touch, event.position);
        else Begin(event);
        break;
    case EventKind::Move:
        if (touch) Move(*touch, event.position);
        break;
    case EventKind::End:
    case EventKind::Cancel:
        if (touch)
            End(*touch, event.position, event.kind == EventKind::End ? TouchPhase::Ended : TouchPhase::Canceled);
        break;
    }
}

void TouchTracker::Clear() {
    touches_.clear();
    carried_.clear();
}

Touch* TouchTracker::Find(std::int64_t fingerId) {
    auto found = std::find_if(touches_.begin(), touches_.end(),
                              [&](const Touch& touch) { return touch.fingerId == fingerId && !HasEnded(touch); });
    if (found != touches_.end()) return &*found;
    return nullptr;
}

bool TouchTracker::MustWait(const Event& event) {
    const bool ended = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& touch) {
        return touch.fingerId == event.fingerId && HasEnded(touch);
    });
    if (ended) return true;  // whatever comes next for this finger belongs to a new touch
    const Touch* touch = Find(event.fingerId);
    const bool ending = event.kind == EventKind::End || event.kind == EventKind::Cancel;
    return ending && touch && touch->phase == TouchPhase::Began;
}

void TouchTracker::Begin(const Event& event) {
    touches_.push_back({event.fingerId, event.position, {}, TouchPhase::Began});
}

void TouchTracker::Move(Touch& touch, Vector2 position) {
    // A touch keeps Began for its first frame; its movement counts from the next frame on.
    if (touch.phase != TouchPhase::Began) {
        touch.deltaPosition = touch.deltaPosition + (position - touch.position);
        touch.phase = TouchPhase::Moved;
    }
    touch.position = position;
}

void TouchTracker::End(Touch& touch, Vector2 position, TouchPhase phase) {
    touch.deltaPosition = touch.deltaPosition + (position - touch.position);
    touch.position = position;
    touch.phase = phase;
}

} // namespace Engine
