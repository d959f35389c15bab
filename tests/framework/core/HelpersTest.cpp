// The clock helper, bit helpers, text conversion, interval timers and the field dump.
#include "framework/core/BitFlag.h"
#include "framework/core/IntervalTimer.h"
#include "framework/core/Utility.h"
#include "framework/core/VarDump.h"
#include "save/PlayerPrefsEx.h"
#include "engine/core/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace Client::Framework;

// Exercises small helpers that share little but the engine clock and the preference store.
// IntervalTimer is a singleton holding deadlines in memory in front of the stored ones, so the
// constructor empties both before each test. Clearing just the memory later in a test forces a
// read from the store.
class HelpersTest : public Testing::EngineTest {
protected:
    HelpersTest() {
        PlayerPrefsEx::Reset();
        IntervalTimer::Instance().timers.clear();
    }
};

TEST_F(HelpersTest, UnixTimeComesFromTheOneClockWhateverTheZone) {
    // JST-9 means nine hours ahead of UTC in POSIX notation, and tzset makes the change take
    // effect. The variable is removed again so that the zone does not reach later tests.
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(Utility::GetUnixTime(), kStartTime);
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(Utility::GetUnixTime(), kStartTime);
}

TEST_F(HelpersTest, BitHelpers) {
    EXPECT_TRUE(Utility::IsBit(0b0110, 0b0010));
    EXPECT_FALSE(Utility::IsBit(0b0110, 0b1001));
    int flag = 0b0111;
    // Each bit of the mask is cleared: 0111 without 0101 leaves 0010.
    Utility::ClearBit(flag, 0b0101);
    EXPECT_EQ(flag, 0b0010);

    BitFlag bits;
    EXPECT_EQ(bits.Get(), 0);
    bits.Set(5);
    EXPECT_EQ(bits.ToString(), std::string(29, '0') + "101");
    bits.Add(8);
    bits.Remove(1);
    // 5 plus bit 8 is 13, and taking away bit 1 leaves 12.
    EXPECT_EQ(bits.Get(), 12);
    // One shared bit is enough: 12 and 5 have 4 in common, while 12 and 3 have nothing.
    EXPECT_TRUE(bits.IsContain(4 | 1));
    EXPECT_FALSE(bits.IsContain(1 | 2));
    EXPECT_TRUE(bits.IsEqual(12));
    bits.Set(INT_MIN);
    EXPECT_EQ(bits.ToString(), "1" + std::string(31, '0'));
}

TEST_F(HelpersTest, ConvertStringTurnsYenNIntoLineFeeds) {
    EXPECT_EQ(Utility::ConvertString("一行目¥n二行目¥n"), "一行目\n二行目\n");
    // The yen sign is replaced just when an n follows directly; a backslash n stays as it is.
    EXPECT_EQ(Utility::ConvertString("¥ n\\n¥"), "¥ n\\n¥");
}

TEST_F(HelpersTest, IntervalTimerKeepsDeadlinesInTheStore) {
    auto& timer = IntervalTimer::Instance();
    EXPECT_TRUE(timer.IsFinished("never"));
    // An unknown key counts as a deadline of 0, so the rest time is minus the current time.
    EXPECT_EQ(timer.GetRestTime("never"), static_cast<std::int32_t>(-kStartTime));

    timer.SetIntreval("movie", 180);
    EXPECT_EQ(timer.GetFinishTime("movie"), kStartTime + 180);
    EXPECT_EQ(PlayerPrefsEx::GetInt("movie"), kStartTime + 180);
    EXPECT_FALSE(timer.IsFinished("movie"));
    Engine::Clock::Main().Advance(100);
    EXPECT_EQ(timer.GetRestTime("movie"), 80);
    Engine::Clock::Main().Advance(100);
    EXPECT_TRUE(timer.IsFinished("movie"));
    // The rest time is not held at zero: 180 - 200 gives -20.
    EXPECT_EQ(timer.GetRestTime("movie"), -20);

    // A fresh process reads the deadline back from the store.
    timer.timers.clear();
    EXPECT_EQ(timer.GetFinishTime("movie"), kStartTime + 180);
}

TEST_F(HelpersTest, IntervalTimerCountsOnPastTheYear2038) {
    auto& timer = IntervalTimer::Instance();
    Engine::Clock::Main().Freeze(2147483000);
    timer.SetIntreval("inter", 1800);  // the deadline lies past the signed 32-bit limit
    timer.timers.clear();
    // 2147483000 + 1800 passes the limit of 2147483647, and the value must come back whole from
    // the store, not just from memory.
    EXPECT_EQ(timer.GetFinishTime("inter"), 2147484800);
    EXPECT_EQ(timer.GetRestTime("inter"), 1800);
    EXPECT_FALSE(timer.IsFinished("inter"));
    Engine::Clock::Main().Advance(1900);
    EXPECT_TRUE(timer.IsFinished("inter"));
    EXPECT_EQ(timer.GetRestTime("inter"), -100);
}

struct Sample {
    int id = 3;
    std::string name = "名無しのリス";
    const char* note = nullptr;
    // The order of these calls decides the order of the dumped lines.
    template <class F>
    void VisitPublicFields(F&& field) const {
        field("id", id);
        field("name", name);
        field("note", note);
    }
};

TEST_F(HelpersTest, VarDumpListsFieldsInOrderAndLogsThem) {
    Testing::ConsoleCapture console;
    auto lines = VarDump::Dump(Sample{});
    EXPECT_EQ(lines, (std::vector<std::string>{"id=3", "name=名無しのリス", "note=null"}));
    EXPECT_TRUE(console.Contains("name=名無しのリス"));
}

} // namespace
