// The analytics facade (start-up on a worker, app-open and the callback on the main
// thread, silence when the SDK is unavailable), the store review at its occasions, and the
// empty leaderboard.
#include "framework/analytics/FirebaseAnaliticsManager.h"
#include "framework/analytics/RankingUtility.h"
#include "framework/analytics/ReviewDialog.h"

#include "engine/analytics/FirebaseAnalytics.h"
#include "engine/core/Application.h"
#include "engine/review/ReviewManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

using Client::Framework::Analytics::FirebaseAnaliticsManager;
using Client::Framework::Analytics::RankingUtility;
using Client::Framework::Analytics::ReviewDialog;
using Engine::Analytics::FirebaseAnalytics;

// Captures the console throughout each test and reads the event file back, so that what the facade
// says can be compared with what reached the log. The store's failure setting is shared by the
// whole process, so the destructor puts it back even when an assertion ends a test early.
class AnalyticsTest : public Testing::EngineTest {
protected:
    ~AnalyticsTest() override { Engine::Review::ReviewManager::SetStoreFailure(Engine::Review::StoreFailure::None); }

    // Frames until the check has come back and the next frame has seen it.
    void Settle(FirebaseAnaliticsManager& manager) {
        // The check runs on a real thread and not on frames, hence the real sleeps: 5000 of 2 ms,
        // so about ten seconds before it gives up. Giving up reports nothing here; the caller's
        // own checks then fail. The frame afterwards is what delivers the callback.
        for (int i = 0; i < 5000 && !manager.initialized; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        RunFrames(1);
    }
    std::vector<std::string> EventLines() {
        std::vector<std::string> lines;
        // A file that isn't there yields no lines, so the result is simply empty.
        std::ifstream in(FirebaseAnalytics::EventFile());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    Testing::ConsoleCapture console;
};

TEST_F(AnalyticsTest, StartUpLogsTheAppOpenAndCallsBackOnTheMainThread) {
    auto& manager = FirebaseAnaliticsManager::Instance();
    int completed = 0;
    manager.Initialize([&] { ++completed; });
    // Initialize only begins the work; the step stays here until Settle has run a frame.
    EXPECT_EQ(manager.step, FirebaseAnaliticsManager::Step::Initalizeing);
    Settle(manager);
    EXPECT_EQ(manager.step, FirebaseAnaliticsManager::Step::Initialized);
    EXPECT_TRUE(manager.result);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(console.Contains("[Analitics] Result:Available"));
    EXPECT_TRUE(console.Contains("[Analitics] LogEvent key:app_open"));
    // The start-up writes the app_open event by itself, so later tests find it as the first line
    // of the file.
    ASSERT_EQ(EventLines().size(), 1u);

    // Once finished, a second start does nothing.
    console.Clear();
    // Adds 10 and not 1, so a wrongly repeated callback would show as 11.
    manager.Initialize([&] { completed += 10; });
    Settle(manager);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(console.Contains("[Analitics] Initalize"));
}

TEST_F(AnalyticsTest, WhenUnavailableEveryLogIsSilentAndTheCallbackStillComes) {
    // A log folder that can't be made: its parent is a file.
    std::ofstream(persistentData / "blocked") << "a file";
    // Must be in place before Initialize, since the check that fails on this folder is part of the
    // start.
    Engine::Application::SetPersistentDataPath(persistentData / "blocked" / "folder");
    auto& manager = FirebaseAnaliticsManager::Instance();
    int completed = 0;
    manager.Initialize([&] { ++completed; });
    Settle(manager);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(manager.result);
    EXPECT_TRUE(console.Contains("UnavailableMissing"));
    console.Clear();
    manager.LogEvent("plain");
    manager.LogEvent("typed", "count", 3);
    EXPECT_TRUE(console.lines().empty());
    // The stage events differ from LogEvent: they do say that the start failed, where LogEvent
    // leaves the console empty.
    manager.StageClear(1);
    EXPECT_TRUE(console.Contains("[Analitics] result failed"));
}

TEST_F(AnalyticsTest, StageEventsAndTypedParameters) {
    // The stage number is padded to four digits, so 7 gives 0007, while a longer one such as 12345
    // is kept whole.
    EXPECT_EQ(FirebaseAnaliticsManager::StageItem(7, "Clear"), "0007_Clear");
    EXPECT_EQ(FirebaseAnaliticsManager::StageItem(12345, "Clear"), "12345_Clear");
    auto& manager = FirebaseAnaliticsManager::Instance();
    // An empty callback is allowed; the start must finish without calling it.
    manager.Initialize({});
    Settle(manager);
    console.Clear();
    manager.StageFailed(42, 3);
    manager.LogEvent("typed", "count", std::int32_t{3});
    // Larger than 32 bits can hold, so the console line below would show another number if the
    // value were narrowed on the way.
    manager.LogEvent("typed", "big", std::int64_t{5'000'000'000});
    manager.LogEvent("typed", "ratio", 0.5);
    manager.LogEvent("typed", "name", std::string("リス"));
    // The overload follows the exact type: a float is not widened to double, nor a char to an
    // integer.
    manager.LogEvent("typed", "ignored", 1.5f);  // not a type the SDK takes: nothing at all
    manager.LogEvent("typed", "ignored", 'x');
    EXPECT_TRUE(console.Contains("[Analitics] LogEvent key:spend_virtual_currency / type:item_name=0042_Failed"));
    EXPECT_TRUE(console.Contains("[Analitics] LogEvent key:typed / value:big / param:5000000000"));
    EXPECT_TRUE(console.Contains("[Analitics] LogEvent key:typed / value:name / param:リス"));
    EXPECT_FALSE(console.Contains("ignored"));
    const auto lines = EventLines();
    ASSERT_EQ(lines.size(), 6u);  // app_open, the stage and four typed events
    EXPECT_EQ(lines[1].find("\"rank\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"virtual_currency_name\":\"0042_Failed\""), std::string::npos);
}

TEST_F(AnalyticsTest, TheReviewRunsOnlyForItsOccasionsAndReportsTheStoresFailures) {
    // Occasion 0 is the only one listed, which is why the case with occasion 1 below expects no
    // review.
    EXPECT_EQ(ReviewDialog::reviewTimingList, std::vector<std::int32_t>{0});
    struct Case { std::int32_t occasion; Engine::Review::StoreFailure failure; const char* says; };
    const Case cases[] = {
        {1, Engine::Review::StoreFailure::None, nullptr},
        {0, Engine::Review::StoreFailure::None, "ReviewDialog.Execute"},
        {0, Engine::Review::StoreFailure::Request, "Review request Error:ErrorRequestingFlow"},
        {0, Engine::Review::StoreFailure::Launch, "Review launch Error:ErrorLaunchingFlow"},
    };
    // A null text means that Execute must stay silent. The console is cleared in each round, so a
    // line from an earlier case can't satisfy a later one, and the failure is set before Execute
    // so that it applies to that call.
    for (const Case& c : cases) {
        console.Clear();
        Engine::Review::ReviewManager::SetStoreFailure(c.failure);
        ReviewDialog::Instance().Execute(c.occasion);
        RunFrames(3);
        if (!c.says) {
            EXPECT_FALSE(console.Contains("ReviewDialog.Execute")) << c.occasion;
        } else {
            EXPECT_TRUE(console.Contains(c.says)) << c.says;
        }
        // Without a store failure there must be no error text either, whether the review ran or
        // was skipped.
        if (c.failure == Engine::Review::StoreFailure::None) {
            EXPECT_FALSE(console.Contains("Error"));
        }
    }
}

TEST_F(AnalyticsTest, TheLeaderboardDoesNothingButSayHowSignInWent) {
    RankingUtility::Auth();
    RankingUtility::ShowLeaderboardUI();
    RankingUtility::ReportScore("board", 10);
    EXPECT_TRUE(console.lines().empty());
    RankingUtility::ProcessAuthentication(true);
    RankingUtility::ProcessAuthentication(false);
    // Exactly two lines: the three calls at the top add none, and each sign-in result adds one.
    // The text is the second part of each console entry.
    ASSERT_EQ(console.lines().size(), 2u);
    EXPECT_EQ(console.lines()[0].second, "Authenticated, checking achievements");
    EXPECT_EQ(console.lines()[1].second, "Failed to authenticate");
}

} // namespace
