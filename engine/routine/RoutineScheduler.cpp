/*
 * Runs routines from one wait to the next and drops those that end. A started routine runs at once
 * and is stored only if it is still waiting; each later pass checks its owner, then whether its
 * wait is due, and steps it. An exception from a routine is logged and ends that routine, so the
 * others in the pass still run.
 */
#include "engine/routine/RoutineScheduler.h"

#include "engine/core/Console.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>
#include <fmt/format.h>

namespace Engine {

void RoutineScheduler::Start(std::weak_ptr<const RoutineOwner> owner, Routine routine) {
    auto entry = std::make_unique<Entry>(Entry{std::move(owner), std::move(routine)});
    if (Step(*entry)) entries_.push_back(std::move(entry));
}

bool RoutineScheduler::Due(const RoutineWait& wait, Phase phase) {
    const Time& time = Time::Main();
    switch (wait.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
        // A wait begun during frame 10's updates is not due in that frame's own pass, but from
        // frame 11 on.
        return phase == Phase::AfterUpdate && time.frameCount() > wait.frame;
    case RoutineWait::Kind::EndOfFrame:
        return phase == Phase::EndOfFrame;
    case RoutineWait::Kind::Seconds:
        return phase == Phase::AfterUpdate && time.frameCount() > wait.frame && time.time() >= wait.until;
    }
    return false;
}

bool RoutineScheduler::Step(Entry& entry) {
    // The lock keeps the owner alive while the routine runs and for the error report, even if the
    // body drops the last other reference.
    auto owner = entry.owner.lock();
    if (!owner || owner->RoutineOwnerGone()) return false;
    try {
        entry.routine.Resume();
    } catch (const std::exception& e) {
        Console::Report(LogLevel::Error, "routine", fmt::format("routine on '{}' failed: {}", owner->RoutineOwnerName(), e.what()));
        return false;
    } catch (...) {
        Console::Report(LogLevel::Error, "routine", fmt::format("routine on '{}' failed", owner->RoutineOwnerName()));
        return false;
    }
    return !entry.routine.done();
}

void RoutineScheduler::Resume(Phase phase) {
    // Routines started while this pass runs are appended and wait for a later pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        auto owner = entry.owner.lock();
        if (!owner || owner->RoutineOwnerGone()) {
            entry.finished = true;
            continue;
        }
        // A routine of an inactive object waits until the object is active again.
        if (!owner->RoutineOwnerActive() || !Due(entry.routine.wait(), phase)) continue;
        entry.finished = !Step(entry);
    }
    // Erased only after the loop, so that the indices and the count taken before it stay valid.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& entry) { return entry->finished; });
}

} // namespace Engine
