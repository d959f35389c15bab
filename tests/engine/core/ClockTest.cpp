// The one clock: frozen, started at a second, advanced; local time for every zone.
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Drives one Engine::Clock per case through freezing, starting and advancing, and compares its
// seconds, microseconds and local ticks. Frozen clocks are held to exact values, running ones to
// ranges, since real time passes between calls. The time zone belongs to the process and not to
// the clock, so it is changed through SetZone and cleared after each case.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        clock.FollowSystem();
        SetZone(nullptr);
    }
    // Null removes TZ. The tzset call makes the C library take up the change, which localtime_r
    // need not do by itself.
    static void SetZone(const char* zone) {
        if (zone) setenv("TZ", zone, 1);
        else unsetenv("TZ");
        tzset();
    }
    Engine::Clock clock;
};

TEST_F(ClockTest, FrozenClockStandsStillUntilAdvanced) {
    clock.Freeze(1'000'000);
    EXPECT_EQ(clock.UnixSeconds(), 1'000'000);
    clock.Advance(2.5);
    EXPECT_EQ(clock.UnixMicroseconds(), 1'000'002'500'000);
    EXPECT_EQ(clock.UnixSeconds(), 1'000'002);
    // From 1,000,002.5 this goes to 999,999.5, which reads as 999,999 whole seconds.
    clock.Advance(-3.0);
    EXPECT_EQ(clock.UnixSeconds(), 999'999);
}

TEST_F(ClockTest, StartedClockRunsOnFromItsSecond) {
    clock.StartAt(2'000'000'000);
    EXPECT_FALSE(clock.frozen());
    EXPECT_GE(clock.UnixSeconds(), 2'000'000'000);
    EXPECT_LT(clock.UnixSeconds(), 2'000'000'010);
    clock.Advance(3600);
    EXPECT_GE(clock.UnixSeconds(), 2'000'003'600);
}

TEST_F(ClockTest, UnixTimeIsTheSameInEveryZoneButLocalTicksFollowTheZone) {
    clock.Freeze(1'767'225'600);  // 2026-01-01 00:00 UTC
    struct Case { const char* zone; std::int64_t offset; };
    // POSIX zone strings count hours west of Greenwich, so JST-9 lies nine hours east and its
    // offset is +32,400 seconds.
    for (Case c : {Case{"UTC0", 0}, Case{"JST-9", 9 * 3600}, Case{"EST5", -5 * 3600}}) {
        SetZone(c.zone);
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(clock.UnixSeconds(), 1'767'225'600);
        EXPECT_EQ(clock.LocalOffsetSeconds(), c.offset);
        // Ten million ticks make a second; the large constant is the tick count at Unix second
        // zero with no offset.
        EXPECT_EQ(clock.LocalTicks(), 621'355'968'000'000'000 + (1'767'225'600 + c.offset) * 10'000'000);
    }
}

// Stored times end at the last unsigned 32-bit second: the clock stops there, frozen or
// running, and goes back from where it stopped.
TEST_F(ClockTest, TheClockStopsAtTheLastStoredSecond) {
    constexpr std::int64_t last = 4'294'967'295;
    EXPECT_EQ(Engine::Clock::kLastSecond, last);
    clock.Freeze(last - 1);
    clock.Advance(0.5);
    EXPECT_EQ(clock.UnixSeconds(), last - 1);
    clock.Advance(3600);
    EXPECT_EQ(clock.UnixSeconds(), last);
    EXPECT_EQ(clock.UnixMicroseconds(), last * 1'000'000);
    // Time past the end is not remembered: had the extra 3,600 seconds been kept, ten back would
    // still read as the last second.
    clock.Advance(-10);
    EXPECT_EQ(clock.UnixSeconds(), last - 10);

    clock.StartAt(last - 2);
    clock.Advance(86400);
    EXPECT_EQ(clock.UnixSeconds(), last);
    // Taking the offset out makes the check hold in whatever zone the test runs.
    EXPECT_EQ(clock.LocalTicks() - clock.LocalOffsetSeconds() * 10'000'000, 621'355'968'000'000'000 + last * 10'000'000);
    clock.Advance(-100);
    // The clock is running again, so up to a second may have passed since it went back 100.
    EXPECT_LE(clock.UnixSeconds(), last - 99);
    EXPECT_GE(clock.UnixSeconds(), last - 100);

    clock.Freeze(last + 1000);
    EXPECT_EQ(clock.UnixSeconds(), last);
}

TEST_F(ClockTest, SecondsRoundTowardZero) {
    clock.Freeze(10);
    clock.Advance(0.999);
    EXPECT_EQ(clock.UnixSeconds(), 10);
}

} // namespace
