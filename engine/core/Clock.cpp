/*
 * Derives the present time from the system clock plus an offset while running, or from a stored
 * instant while frozen. Seconds, local offset and ticks are all computed from UnixMicroseconds, so
 * the mode and the upper limit are applied in one place.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace Engine {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// 100-ns ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

// Rounds down where C++ division rounds toward zero: for -1 and 1'000'000 the quotient is 0 with
// remainder -1, the signs differ, and the result is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

Clock& Clock::Main() {
    static Clock clock;
    return clock;
}

std::int64_t Clock::SystemMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::SteadyMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::UnixMicroseconds() const {
    // The cap is put on the reading, not on the stored fields, which may lie beyond it.
    return std::min(frozen_ ? frozenMicros_ : SystemMicroseconds() + offsetMicros_, kLastMicroseconds);
}

std::int64_t Clock::UnixSeconds() const { return UnixMicroseconds() / kMicrosPerSecond; }

std::int64_t Clock::LocalOffsetSeconds() const {
    std::time_t t = static_cast<std::time_t>(FloorDiv(UnixMicroseconds(), kMicrosPerSecond));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

std::int64_t Clock::LocalTicks() const {
    std::int64_t localMicros = UnixMicroseconds() + LocalOffsetSeconds() * kMicrosPerSecond;
    // One microsecond is ten ticks. At the Unix epoch in a zone nine hours east, 32'400 seconds
    // add 324'000'000'000 ticks.
    return kTicksAtUnixEpoch + localMicros * 10;
}

void Clock::FollowSystem() {
    frozen_ = false;
    offsetMicros_ = 0;
}

void Clock::StartAt(std::int64_t unixSeconds) {
    frozen_ = false;
    // Keeps the distance to the system clock, so time runs on from here without further updates.
    offsetMicros_ = unixSeconds * kMicrosPerSecond - SystemMicroseconds();
}

void Clock::Freeze(std::int64_t unixSeconds) {
    frozen_ = true;
    frozenMicros_ = unixSeconds * kMicrosPerSecond;
}

void Clock::Advance(double seconds) {
    AdvanceMicroseconds(static_cast<std::int64_t>(std::llround(seconds * kMicrosPerSecond)));
}

void Clock::AdvanceMicroseconds(std::int64_t micros) {
    // Moved on from where it stands: a clock stopped at the last second goes back from there.
    const std::int64_t now = UnixMicroseconds();
    if (frozen_) frozenMicros_ = now + micros;
    else offsetMicros_ = now + micros - SystemMicroseconds();
}

} // namespace Engine
