/*
 * Runs a coroutine to its next suspension and builds the waits it suspends on, stamped with the
 * current frame or an end time.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Time.h"

namespace Engine {

void Routine::Resume() {
    if (done()) return;
    // Cleared before resuming, because the next co_await stores its own wait during resume().
    handle_.promise().wait = {};
    handle_.resume();
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
}

detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, Time::Main().frameCount(), 0.0}};
}

detail::WaitAwaiter EndOfFrame() {
    return {{RoutineWait::Kind::EndOfFrame, Time::Main().frameCount(), 0.0}};
}

detail::WaitAwaiter WaitSeconds(float seconds) {
    const Time& time = Time::Main();
    return {{RoutineWait::Kind::Seconds, time.frameCount(), time.time() + seconds}};
}

} // namespace Engine
