// The one clock of the program. Every read of the present time (Unix seconds, local
// time) goes through it, so that tests and the command line can place the game in time.
#pragma once

#include <cstdint>

namespace Engine {

class Clock {
public:
    // Times are stored as unsigned 32-bit Unix seconds. The clock stands still at the last
    // of them, so that nothing reads a present that its records could not hold.
    static constexpr std::int64_t kLastSecond = 4'294'967'295;
    static constexpr std::int64_t kLastMicroseconds = kLastSecond * 1'000'000;

    // The process's clock; it follows the system clock until told otherwise.
    static Clock& Main();

    // Microseconds since 1970-01-01 00:00 UTC, at most kLastMicroseconds.
    std::int64_t UnixMicroseconds() const;
    // Whole seconds since 1970-01-01 00:00 UTC, rounded toward zero.
    std::int64_t UnixSeconds() const;
    // Seconds east of UTC of the local time zone at the present instant.
    std::int64_t LocalOffsetSeconds() const;
    // Local time in 100-nanosecond ticks since 0001-01-01 00:00.
    std::int64_t LocalTicks() const;

    // Runs in step with the system clock (the default).
    void FollowSystem();
    // Runs on in real time from the given second.
    void StartAt(std::int64_t unixSeconds);
    // Stands still at the given second until set or advanced again (tests, the harness).
    void Freeze(std::int64_t unixSeconds);
    // Moves the clock forward (or back, for a negative amount) in either mode.
    void Advance(double seconds);
    void AdvanceMicroseconds(std::int64_t micros);

    bool frozen() const { return frozen_; }

    // A steady count of microseconds for pacing frames in real time; unrelated to the
    // present time above and unaffected by setting it.
    static std::int64_t SteadyMicroseconds();

private:
    static std::int64_t SystemMicroseconds();

    bool frozen_ = false;
    std::int64_t frozenMicros_ = 0;  // the present instant while frozen
    std::int64_t offsetMicros_ = 0;  // added to the system clock while running
};

} // namespace Engine
