// The polled progress timers: interval counts and restarts, finish times, the key list,
// reloading from the store, and the event raised by the frame step.
#include "framework/data/ProgressTimer.h"

#include "engine/core/Clock.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Dao::ProgressTimer;
using Client::Framework::Dao::ProgressType;

// Timers are kept in the store and compared with the clock when polled, by the frame step, by
// ForceUpdate or by a direct question. The fixture subscribes to the finish event and notes each
// name and count, so a test moves the clock, polls, and looks at the list.
class ProgressTimerTest : public Testing::EngineTest {
protected:
    ProgressTimerTest() {
        handle = timer().onFinished.Subscribe([this](const std::string& name, std::int32_t count) {
            finished.emplace_back(name, count);
        });
    }
    static ProgressTimer& timer() { return ProgressTimer::Instance(); }
    static void Advance(double seconds) { Engine::Clock::Main().Advance(seconds); }
    // A new process: the world goes, and the timers are read from the store.
    static ProgressTimer& Restart() {
        Engine::World::Current().Clear();
        ProgressTimer::Instance().Initialize();
        return ProgressTimer::Instance();
    }
    // True if even one of the timer's four keys is left, so a false result means it was removed
    // completely.
    static bool Stored(const std::string& name) {
        for (const char* prefix : {"ProgressType", "ProgressFinishTime", "ProgressStartTime", "ProgressInterval"})
            if (PlayerPrefsEx::HasKey(prefix + name)) return true;
        return false;
    }

    // Kept so that a test can take this handler off again.
    int handle;
    // The events in the order in which they were raised.
    std::vector<std::pair<std::string, std::int32_t>> finished;
};

TEST_F(ProgressTimerTest, ARepeatTimerCountsWholeIntervalsAndRestartsFromThePoll) {
    timer().SetRepeat("Feed", 0, 60.0f);
    Advance(150);
    RunFrames(1);
    ASSERT_EQ(finished.size(), 1u);
    // One event carries both intervals: 150 s divided by 60 s gives 2, not two events of 1.
    EXPECT_EQ(finished[0], std::make_pair(std::string("Feed"), 2));
    // The count restarted at s + 150, the 30 s past the second interval dropped.
    EXPECT_EQ(PlayerPrefsEx::GetInt("ProgressStartTimeFeed"),
              Client::Framework::Utility::ToStoredTime(kStartTime + 150));
    // 50 s after the restart is less than an interval. Had the 30 s been kept, 80 s would have
    // passed and a second event would come.
    Advance(50);
    RunFrames(1);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(timer().GetProgressCount(), 1);
}

TEST_F(ProgressTimerTest, ARepeatTimerPastItsFinishCountsToTheFinishAndIsRemoved) {
    timer().SetRepeat("Bonus", 100, 30.0f);
    timer().SetOnce("Other", 1000);
    Advance(500);
    timer().ForceUpdate();
    ASSERT_EQ(finished.size(), 1u);
    // The count stops at the finish: 100 s hold three intervals of 30 s, while the 500 s that
    // really passed would hold 16.
    EXPECT_EQ(finished[0].second, 3);  // 100 s of 30 s intervals
    EXPECT_EQ(timer().GetProgressCount(), 1);
    EXPECT_FALSE(Stored("Bonus"));
    EXPECT_EQ(PlayerPrefsEx::GetString("KeyList"), "Other");
}

TEST_F(ProgressTimerTest, AOnceTimerEndsSilentlyWhenPolledAfterItsFinish) {
    timer().SetOnce("Gift", 60);
    Advance(59);
    // Asking for progress at 59 of 60 s gives 0 and leaves the timer in place.
    EXPECT_EQ(timer().GetProgress("Gift"), 0);
    EXPECT_EQ(timer().GetProgressCount(), 1);
    // The new length runs from this call, so the end is at 59 + 120 = 179 s. The poll near 159 s
    // finds it running and the one near 179 s removes it.
    timer().SetOnce("Gift", 120);  // moves the end only
    Advance(100);
    RunFrames(1);
    EXPECT_EQ(timer().GetProgressCount(), 1);
    Advance(20);
    RunFrames(1);
    EXPECT_EQ(timer().GetProgressCount(), 0);
    // A timer without intervals raises no event; its end shows in the timer count and the key
    // list.
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(PlayerPrefsEx::GetString("KeyList"), "");
}

TEST_F(ProgressTimerTest, TheKeyListNamesEachTimerOnceAndReloads) {
    timer().SetOnce("A", 60);
    timer().SetRepeat("B", 0, 10.0f);
    // Setting a name again replaces its values in place. A second entry in the key list would load
    // the timer twice after a restart.
    timer().SetOnce("A", 90);
    timer().SetRepeat("B", 500, 20.0f);
    EXPECT_EQ(PlayerPrefsEx::GetString("KeyList"), "A,B");
    EXPECT_EQ(PlayerPrefsEx::GetString("ProgressTypeB"), "Repeat");
    EXPECT_FLOAT_EQ(PlayerPrefsEx::GetFloat("ProgressIntervalB"), 20.0f);

    ProgressTimer& reloaded = Restart();
    ASSERT_EQ(reloaded.GetProgressCount(), 2);
    EXPECT_EQ(reloaded.GetProgressKeyByIndex(0), "A");
    EXPECT_EQ(reloaded.GetProgressKeyByIndex(1), "B");
    // An index past the end or below 0 gives an empty name.
    EXPECT_EQ(reloaded.GetProgressKeyByIndex(2), "");
    EXPECT_EQ(reloaded.GetProgressKeyByIndex(-1), "");
    Advance(45);
    // 45 s hold two intervals of 20 s. With the interval first set, 10 s, it would be 4, so this
    // shows the replaced value was reloaded.
    EXPECT_EQ(reloaded.GetProgress("B"), 2);

    // Clearing removes the timer's own keys and its name in the list, and leaves the other timer
    // alone.
    reloaded.ClearKey("A");
    EXPECT_EQ(PlayerPrefsEx::GetString("KeyList"), "B");
    EXPECT_FALSE(Stored("A"));
    reloaded.ClearKey("A");  // not loaded any more: nothing
    EXPECT_EQ(PlayerPrefsEx::GetString("KeyList"), "B");
}

TEST_F(ProgressTimerTest, UnreadableEntriesOfTheKeyListAreSkipped) {
    timer().SetRepeat("Good", 0, 10.0f);
    timer().SetOnce("Bad", 10);
    timer().SetOnce("Forged", 10);
    // The list has empty entries, a name without any record, one with an unknown type and one
    // whose type fails its check. One bad entry must not stop the reading, so Good is still
    // loaded.
    PlayerPrefsEx::SetString("KeyList", ",Good,,Bad,Missing,Forged");
    PlayerPrefsEx::SetString("ProgressTypeBad", "Sometimes");
    Engine::PlayerPrefs::SetString("ProgressTypeForged", "Repeat");  // written outside the game: fails its check
    Testing::ConsoleCapture console;
    ProgressTimer& reloaded = Restart();
    EXPECT_EQ(reloaded.GetProgressCount(), 1);
    EXPECT_EQ(reloaded.GetProgressKeyByIndex(0), "Good");
    EXPECT_TRUE(console.Contains("unknown type \"Sometimes\""));
}

TEST_F(ProgressTimerTest, HandlersUnsubscribeAndMisuseIsAnAssertion) {
    timer().onFinished.Unsubscribe(handle);
    // Five intervals pass, so a handler still subscribed would certainly be called.
    timer().SetRepeat("R", 0, 1.0f);
    Advance(5);
    RunFrames(1);
    EXPECT_TRUE(finished.empty());
    Testing::ConsoleCapture console;
    // A name that isn't loaded gives 0 and a logged assertion.
    EXPECT_EQ(timer().GetProgress("Nobody"), 0);
    EXPECT_TRUE(console.Contains("progress timer Nobody is not loaded"));
}

TEST_F(ProgressTimerTest, GetDiffCountCountsWholeIntervals) {
    // The fields are the type, the finish (0 for none), the start and the interval, so the start
    // is 1000 here.
    const ProgressTimer::ProgressWork work{ProgressType::Repeat, 0, 1000, 60.0f};
    // Partial intervals are cut off: 119 s divided by 60 s gives 1, and 120 s gives 2.
    EXPECT_EQ(ProgressTimer::GetDiffCount(&work, 1000 + 119), 1);
    EXPECT_EQ(ProgressTimer::GetDiffCount(&work, 1000 + 120), 2);
    EXPECT_EQ(ProgressTimer::GetDiffCount(&work, 900), 0);  // a clock set back counts nothing
    EXPECT_EQ(ProgressTimer::GetDiffCount(nullptr, 5000), 0);
    const ProgressTimer::ProgressWork once{ProgressType::Once, 2000, 1000, 0.0f};
    // 4000 s have passed, but a once timer has no intervals to count; its interval of 0 must not
    // be divided by.
    EXPECT_EQ(ProgressTimer::GetDiffCount(&once, 5000), 0);
}

} // namespace
