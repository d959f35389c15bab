// The caller-polled timers: shared records with ProgressTimer, finish checks, counts that
// change nothing, and clearing.
#include "framework/data/ProgressData.h"

#include "engine/core/Clock.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/boot/Boot.h"
#include "framework/data/ProgressTimer.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Dao::ProgressData;
using Client::Framework::Dao::ProgressTimer;

class ProgressDataTest : public Testing::EngineTest {
protected:
    static ProgressData& data() { return ProgressData::Instance(); }
    static void Advance(double seconds) { Engine::Clock::Main().Advance(seconds); }
};

TEST_F(ProgressDataTest, ReadsATimerSetThroughProgressTimer) {
    ProgressTimer::Instance().SetRepeat("Shared", 0, 60.0f);
    EXPECT_TRUE(data().HasKey("Shared"));
    Advance(150);
    EXPECT_EQ(data().GetAddNum("Shared"), 2);
    EXPECT_EQ(data().GetAddNum("Shared"), 2);  // counting changes nothing
    data().UpdateRepeat("Shared");
    EXPECT_EQ(data().GetAddNum("Shared"), 0);
    Client::Framework::Boot::ResetProcess();
    Advance(60);
    EXPECT_EQ(data().GetAddNum("Shared"), 1);  // the restart was saved
}

TEST_F(ProgressDataTest, FinishesAndCounts) {
    data().SetOnce("Once", 100);
    data().SetRepeat("Endless", 0, 10.0f);
    data().SetRepeat("Ends", 95, 10.0f);
    EXPECT_FALSE(data().IsFinished("Once"));
    // A finish of 0 lies in the past for any clock reading, yet the timer goes on counting: 100 s
    // give 10 below.
    EXPECT_TRUE(data().IsFinished("Endless"));  // no finish time: 0
    EXPECT_FALSE(data().IsFinished("Missing"));
    EXPECT_FALSE(data().HasKey("Missing"));
    Advance(100);
    EXPECT_TRUE(data().IsFinished("Once"));
    EXPECT_EQ(data().GetAddNum("Once"), 0);
    EXPECT_EQ(data().GetAddNum("Endless"), 10);
    // 100 s have passed, but counting stops at 95 s: nine whole intervals of 10 s, not ten.
    EXPECT_EQ(data().GetAddNum("Ends"), 9);  // counted up to the finish
    EXPECT_EQ(data().GetAddNum("Missing"), 0);
    EXPECT_EQ(PlayerPrefsEx::GetString("KeyList"), "");  // the key list is ProgressTimer's
}

TEST_F(ProgressDataTest, ClearingEmptiesTheKeysOfALoadedTimerOnly) {
    data().SetOnce("Loaded", 10);
    ProgressTimer::Instance().SetOnce("Elsewhere", 10);
    data().ClearKey("Loaded");
    data().ClearKey("Elsewhere");  // never read through ProgressData: stays
    EXPECT_TRUE(PlayerPrefsEx::HasKey("ProgressTypeLoaded"));
    EXPECT_EQ(PlayerPrefsEx::GetString("ProgressTypeLoaded"), "");
    EXPECT_EQ(PlayerPrefsEx::GetInt("ProgressFinishTimeLoaded", 7), 0);
    Client::Framework::Boot::ResetProcess();
    EXPECT_FALSE(data().HasKey("Loaded"));
    EXPECT_TRUE(data().HasKey("Elsewhere"));
}

TEST_F(ProgressDataTest, ATamperedTimerIsNoTimer) {
    data().SetRepeat("T", 0, 10.0f);
    Client::Framework::Boot::ResetProcess();
    Engine::PlayerPrefs::SetString("ProgressTypeT", "Once");
    EXPECT_FALSE(data().HasKey("T"));
    EXPECT_FALSE(data().IsFinished("T"));
}

} // namespace
