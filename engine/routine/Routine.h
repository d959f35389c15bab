// Routines: C++20 coroutines that the frame loop resumes. A routine suspends with
//   co_await Engine::NextFrame();        // resumed in the next frame
//   co_await Engine::EndOfFrame();       // resumed at the end of this frame
//   co_await Engine::WaitSeconds(1.5f);  // resumed once 1.5 s of game time have passed
// and is started on a component (Component::StartRoutine), which it cannot outlive.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace Engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, Seconds };
    Kind kind = Kind::None;
    std::int64_t frame = 0;  // the frame in which the wait began
    double until = 0.0;      // game time at which a Seconds wait ends
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    const RoutineWait& wait() const { return handle_.promise().wait; }
    // Runs the routine to its next wait. An exception thrown by its body is rethrown here,
    // after which the routine is done.
    void Resume();

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = wait; }
    void await_resume() const noexcept {}
};
} // namespace detail

detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter WaitSeconds(float seconds);

} // namespace Engine
