// Keeps the running routines with the owner (a component) each was started on, and resumes them at
// the two points of the frame where routines run: after the updates and at the end.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineOwner.h"

#include <memory>
#include <vector>

namespace Engine {

class RoutineScheduler {
public:
    enum class Phase { AfterUpdate, EndOfFrame };

    // Runs the routine to its first wait, then keeps it if it is not done yet.
    void Start(std::weak_ptr<const RoutineOwner> owner, Routine routine);
    // Resumes every routine whose wait ends at this phase of the present frame.
    void Resume(Phase phase);
    // Drops every routine (a world cleared at once).
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const RoutineOwner> owner;
        Routine routine;
        bool finished = false;
    };

    static bool Due(const RoutineWait& wait, Phase phase);
    // Resumes one routine; false when it is finished (done, failed or its owner gone).
    static bool Step(Entry& entry);

    // Held by pointer: a routine may start another one while it runs, and its own entry
    // must stay where it is.
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace Engine
