// Short dates on the local calendar: the stored text, its reading back, and texts that
// are not dates.
#include "framework/core/LocalDate.h"

#include "engine/core/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::LocalDate;

// Checks the conversion between seconds counted on the local calendar and short date texts, in
// both directions. The cases run without a fixture, so the one that freezes the global clock hands
// it back to system time itself.
constexpr std::int64_t kDay = 86400;

TEST(LocalDateTest, DatesRoundTripAcrossLeapDaysAndCenturies) {
    struct Case {
        std::int64_t localSeconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "1970/01/01"}, Case{951782400, "2000/02/29"}, Case{1767225599, "2025/12/31"},
                          Case{4107542400, "2100/03/01"}}) {
        EXPECT_EQ(LocalDate::ShortDate(c.localSeconds), c.text);
        // The time of day is lost in the text, so whole-day division gives the midnight to expect:
        // 1767225599 reads back as 1767139200.
        EXPECT_EQ(LocalDate::ParseShortDate(c.text), c.localSeconds / kDay * kDay) << c.text;
    }
}

TEST(LocalDateTest, TextsThatAreNotDatesReadAsNothing) {
    // 2026 is not a leap year, and a year too large for 64 bits must be refused rather than wrap
    // round.
    for (const char* text : {"", "2026/13/01", "2026/02/29", "2026/1/0", "2026-01-01", "2026/01/01x", "01/02", "abc",
                             "99999999999999999999/01/01"})
        EXPECT_FALSE(LocalDate::ParseShortDate(text)) << text;
    EXPECT_EQ(LocalDate::ParseShortDate("2024/2/29"), LocalDate::ParseShortDate("2024/02/29"));
}

TEST(LocalDateTest, TodayFollowsTheEngineClockInLocalTime) {
    Engine::Clock::Main().Freeze(1767225600);  // 2026-01-01 00:00 UTC
    const std::int64_t local = 1767225600 + Engine::Clock::Main().LocalOffsetSeconds();
    EXPECT_EQ(LocalDate::Today(), LocalDate::ShortDate(local));
    Engine::Clock::Main().FollowSystem();
}

} // namespace
