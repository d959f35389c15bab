// The corrected clock: synchronisation through the device clock or a plugged-in reference
// clock, the warning before it, the debug time, and the Japanese date forms.
#include "framework/data/DateTimeEx.h"

#include "engine/core/Clock.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using Client::Framework::Dao::DateTimeEx;
using namespace std::chrono;

// Logged when the time is read before any synchronisation. The tests look for it after an early
// read and check that it is missing after a synchronisation or under the debug time.
constexpr const char* kUnsynced = "サーバーに正式な時間を問い合わせる前に時間の取得が行われました";

// Japan's zone for the test (a POSIX rule: no zone files needed), then the old one back.
class DateTimeExTest : public Testing::EngineTest {
protected:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. In a
    // POSIX rule the offset counts westwards, so JST-9 means nine hours ahead of UTC; tzset makes
    // the C library read it.
    DateTimeExTest() {
        if (const char* tz = std::getenv("TZ")) oldTz = tz;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
    }
    // A variable that did not exist before is removed again, not left behind with a value.
    ~DateTimeExTest() override {
        if (oldTz) ::setenv("TZ", oldTz->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    static DateTimeEx& manager() { return DateTimeEx::Instance(); }
    // Builds a local wall-clock time without any zone conversion; the parts left out make it
    // midnight.
    static DateTimeEx::DateTime At(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
        return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
    }

    std::optional<std::string> oldTz;
};

TEST_F(DateTimeExTest, SynchronisesOnTheDeviceClock) {
    Testing::ConsoleCapture console;
    bool completed = false;
    manager().Initialize([&] { completed = true; });
    // With no reference clock plugged in, the callback has already run when Initialize returns.
    EXPECT_TRUE(completed);
    EXPECT_EQ(DateTimeEx::serverUnixTime, kStartTime);
    EXPECT_EQ(DateTimeEx::diffUnixTime, 0);
    EXPECT_TRUE(console.Contains("サーバーとは0秒ずれています"));
    // 2026-01-01 00:00 UTC is nine in the morning in Japan, a Thursday.
    EXPECT_EQ(DateTimeEx::Now(), At(2026, 1, 1, 9));
    // The hour has no leading zero, unlike the minutes, the seconds and the date.
    EXPECT_EQ(DateTimeEx::NowString(), "2026/01/01 9:00:00");
    EXPECT_EQ(DateTimeEx::Today(), "2026/01/01");
    EXPECT_EQ(DateTimeEx::DayOfWeek(), Thursday);
    EXPECT_FALSE(console.Contains(kUnsynced));
}

TEST_F(DateTimeExTest, ReadingBeforeTheFirstSynchronisationWarns) {
    Testing::ConsoleCapture console;
    // The warning does not stop the read: the device's date is still returned.
    EXPECT_EQ(DateTimeEx::Today(), "2026/01/01");
    EXPECT_TRUE(console.Contains(kUnsynced));
}

TEST_F(DateTimeExTest, TheDebugTimeStandsStillWithoutWarning) {
    Testing::ConsoleCapture console;
    DateTimeEx::SetDebugDateTime(At(2030, 6, 15, 18, 5, 31));
    // The clock moves on by an hour, yet the time read below is still 18:05:31.
    Engine::Clock::Main().Advance(3600);
    EXPECT_EQ(DateTimeEx::NowString(), "2030/06/15 18:05:31");
    EXPECT_EQ(DateTimeEx::Today(), "2030/06/15");
    // Day names are accepted in lower case; 15 June 2030 is a Saturday.
    EXPECT_TRUE(DateTimeEx::IsDayOfWeek("saturday"));
    EXPECT_TRUE(DateTimeEx::IsDayOfWeek(Saturday));
    EXPECT_FALSE(console.Contains(kUnsynced));
}

TEST_F(DateTimeExTest, AReferenceClockSetsTheOffsetAndAnUnreachableOneFallsBack) {
    std::function<void(std::optional<std::int64_t>)> pending;
    int asked = 0;
    // Keeps the reply instead of calling it, so the test decides when the answer comes and what it
    // is.
    DateTimeEx::SetReferenceClock([&](auto reply) {
        ++asked;
        pending = std::move(reply);
    });
    bool completed = false;
    manager().Initialize([&] { completed = true; });
    EXPECT_FALSE(completed);  // the answer comes on a later frame
    // The reference is 30 seconds ahead of the device, so the offset becomes 30 and nine o'clock
    // reads as 9:00:30.
    pending(kStartTime + 30);
    EXPECT_TRUE(completed);
    EXPECT_EQ(DateTimeEx::diffUnixTime, 30);
    EXPECT_EQ(DateTimeEx::NowString(), "2026/01/01 9:00:30");

    // Coming back from a pause asks again; this time nobody answers.
    Testing::ConsoleCapture console;
    RunFrames(1);
    Engine::World::Current().NotifyPause(true);
    Engine::World::Current().NotifyPause(false);
    ASSERT_EQ(asked, 2);
    // An empty answer does not keep the earlier offset of 30: it returns to 0, the plain device
    // clock.
    pending(std::nullopt);
    EXPECT_EQ(DateTimeEx::diffUnixTime, 0);
    EXPECT_TRUE(console.Contains("the reference clock could not be reached"));
}

TEST_F(DateTimeExTest, IsOpenComparesParsedTimesInclusively) {
    DateTimeEx::SetDebugDateTime(At(2026, 3, 1, 12));
    struct Case {
        const char* open;
        const char* close;
        bool expected;
    };
    // The time is fixed at 12:00:00. Both ends count, so a span from 12:00:00 to 12:00:00 is open,
    // while one that starts at 12:00:01 or ends at 11:59:59 is not. Text that is no date closes
    // the span and is logged.
    const Case cases[] = {
        {"2026/03/01 12:00:00", "2026/03/01 12:00:00", true},
        {"2026/02/28", "2026/03/02", true},
        {"2026-03-01T12:00:01", "2026/03/09", false},
        {"2026/01/01 0:00", "2026/03/01 11:59:59", false},
        {"2026/02/30", "2026/03/09", false},  // not a date
        {"tomorrow", "2026/03/09", false},
    };
    Testing::ConsoleCapture console;
    for (const auto& c : cases) EXPECT_EQ(DateTimeEx::IsOpen(c.open, c.close), c.expected) << c.open;
    EXPECT_TRUE(console.Contains("\"2026/02/30\" is not a date and time"));
    EXPECT_FALSE(DateTimeEx::IsDayOfWeek("Funday"));
    EXPECT_TRUE(console.Contains("\"Funday\" is not a day of the week"));
}

TEST_F(DateTimeExTest, UnixConversionsAreLocalAndWhole) {
    EXPECT_EQ(DateTimeEx::FromUnixTime(0), At(1970, 1, 1, 9));
    EXPECT_EQ(DateTimeEx::ToUnixTime(At(1970, 1, 1, 9)), 0);
    // The largest unsigned 32-bit number, 06:28:15 UTC and so 15:28:15 in Japan; a signed 32-bit
    // time could not hold it.
    EXPECT_EQ(DateTimeEx::ToUnixTime(At(2106, 2, 7, 15, 28, 15)), 4294967295LL);  // past 2038
    EXPECT_EQ(DateTimeEx::ToUnixTime(DateTimeEx::FromUnixTime(kStartTime + 7)), kStartTime + 7);
    EXPECT_EQ(DateTimeEx::Format(At(2026, 12, 22, 18, 5, 31)), "2026/12/22 18:05:31");
    // Spaces around the text are accepted, but a trailing letter is not, as the last line shows. A
    // date alone means midnight, and hour 24 is refused.
    EXPECT_EQ(DateTimeEx::Parse(" 2026/12/22 18:05:31 "), At(2026, 12, 22, 18, 5, 31));
    EXPECT_EQ(DateTimeEx::Parse("2024/02/29"), At(2024, 2, 29));
    EXPECT_FALSE(DateTimeEx::Parse("2026/12/22 24:00"));
    EXPECT_FALSE(DateTimeEx::Parse("2026/12/22 18:05:31x"));
}

} // namespace
