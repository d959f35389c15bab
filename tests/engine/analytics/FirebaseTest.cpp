// The analytics stand-in: the dependency check on a worker thread, and events as whole
// JSON lines in the state folder, capped with one older log.
#include "engine/analytics/FirebaseAnalytics.h"
#include "engine/analytics/FirebaseApp.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

namespace {

using namespace Engine::Analytics;

class FirebaseTest : public Testing::EngineTest {
protected:
    // Reads the log afresh on each call. Parsing throws on a line that is not whole JSON, which
    // fails the test; a missing file gives an empty list.
    std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> events;
        std::ifstream in(FirebaseAnalytics::EventFile());
        for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
        return events;
    }
    // A folder that can't be made: its parent is a file.
    std::filesystem::path Blocked() {
        // The temporary stream is closed at the end of this statement, so the file is on disk
        // before the path below it is handed out.
        std::ofstream(persistentData / "blocked") << "a file";
        return persistentData / "blocked" / "folder";
    }
};

TEST_F(FirebaseTest, TheCheckRunsOnAWorkerAndFindsTheFolder) {
    std::thread::id checkedOn;
    // Starts as a failure, so a callback that never ran can't pass for a folder that was found.
    DependencyStatus status = DependencyStatus::UnavailableOther;
    // The callback writes to locals by reference, so the wait is needed both to keep them alive
    // for it and to read them afterwards.
    FirebaseApp::CheckAndFixDependenciesAsync([&](DependencyStatus found) {
        checkedOn = std::this_thread::get_id();
        status = found;
    }).wait();
    EXPECT_EQ(status, DependencyStatus::Available);
    // A default thread id would differ as well; it is the status check above that shows the
    // callback ran.
    EXPECT_NE(checkedOn, std::this_thread::get_id());

    // A folder that is not there yet is made: the first run has no state folder.
    Engine::Application::SetPersistentDataPath(persistentData / "state" / "mimbleton");
    // The status is still Available from the first check, so the directory found on disk is the
    // real evidence here.
    FirebaseApp::CheckAndFixDependenciesAsync([&](DependencyStatus found) { status = found; }).wait();
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_TRUE(std::filesystem::is_directory(persistentData / "state" / "mimbleton"));

    Engine::Application::SetPersistentDataPath(Blocked());
    FirebaseApp::CheckAndFixDependenciesAsync([&](DependencyStatus found) { status = found; }).wait();
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(ToString(status), "UnavailableMissing");
}

TEST_F(FirebaseTest, AFullLogBecomesTheOneOlderLogAndANewOneBegins) {
    // Each line is 35 bytes: {"time":1767225600,"event":"ev_N"} and its newline.
    FirebaseAnalytics::SetEventFileLimit(80);
    // Two lines take 70 bytes and a third would make 105, over the cap of 80, so the log turns
    // over before events 3, 5 and 7. Each turn replaces the older log, which leaves 5 and 6 there
    // and 7 in the new one.
    for (int i = 1; i <= 7; ++i) FirebaseAnalytics::LogEvent("ev_" + std::to_string(i));
    const auto names = [](const std::filesystem::path& file) {
        std::vector<std::string> found;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) found.push_back(nlohmann::json::parse(line)["event"]);
        return found;
    };
    EXPECT_EQ(names(FirebaseAnalytics::EventFile()), (std::vector<std::string>{"ev_7"}));
    EXPECT_EQ(names(FirebaseAnalytics::RotatedEventFile()), (std::vector<std::string>{"ev_5", "ev_6"}));
    EXPECT_EQ(FirebaseAnalytics::RotatedEventFile().parent_path(), FirebaseAnalytics::EventFile().parent_path());

    // One event larger than the cap still goes in whole, alone in its log.
    FirebaseAnalytics::SetEventFileLimit(10);
    // The current log holds the 35 bytes of ev_7, so with a cap of 10 it is moved aside first.
    // That drops ev_5 and ev_6 for good.
    FirebaseAnalytics::LogEvent("big");
    EXPECT_EQ(names(FirebaseAnalytics::EventFile()), (std::vector<std::string>{"big"}));
    EXPECT_EQ(names(FirebaseAnalytics::RotatedEventFile()), (std::vector<std::string>{"ev_7"}));
}

TEST_F(FirebaseTest, EventsAreJsonLinesWithAndWithoutParameters) {
    FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventAppOpen);
    // The stamp follows the engine's main clock, so moving it by five seconds shows up exactly in
    // the next event.
    Engine::Clock::Main().Advance(5);
    // The quotes and the newline must be escaped: a raw newline would split the event over two
    // lines and break the parsing.
    FirebaseAnalytics::LogEvent("level_up", "character", "リス \"一号\"\n");
    // Two to the power of 40 does not fit in 32 bits, so a value narrowed on its way to the file
    // would be caught.
    FirebaseAnalytics::LogEvent("score", "points", std::int64_t{1} << 40);
    FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventSpendVirtualCurrency,
                                {Parameter(FirebaseAnalytics::ParameterItemName, "0007_Clear"),
                                 Parameter(FirebaseAnalytics::ParameterValue, 1), Parameter("ratio", 0.25)});
    const auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    // Compares the whole object, so an event without parameters must not carry a "params" key
    // either.
    EXPECT_EQ(events[0], nlohmann::json({{"time", kStartTime}, {"event", "app_open"}}));
    EXPECT_EQ(events[1]["time"], kStartTime + 5);
    EXPECT_EQ(events[1]["params"]["character"], "リス \"一号\"\n");
    EXPECT_EQ(events[2]["params"]["points"], std::int64_t{1} << 40);
    EXPECT_EQ(events[3]["params"], nlohmann::json({{"item_name", "0007_Clear"}, {"value", 1}, {"ratio", 0.25}}));
    EXPECT_EQ(Parameter("value", 1).ToString(), "value=1");
}

TEST_F(FirebaseTest, BadNamesAreDroppedAndAnUnwritableLogIsReportedOnce) {
    Testing::ConsoleCapture console;
    // One name for each way to be wrong: empty, starting with a digit, holding a space, and 43
    // characters long.
    for (const char* bad : {"", "1st", "has space", "a_name_that_is_much_longer_than_forty_chars"})
        FirebaseAnalytics::LogEvent(bad);
    // The event's own name is fine here. One bad parameter drops the whole event, as the missing
    // file below shows.
    FirebaseAnalytics::LogEvent("ok", {Parameter("bad-name", 1)});
    EXPECT_FALSE(std::filesystem::exists(FirebaseAnalytics::EventFile()));
    EXPECT_TRUE(console.Contains("not a valid event name: 1st"));
    EXPECT_TRUE(console.Contains("not a valid parameter name: bad-name"));

    // Forgets the messages about names, so that the count below is of write failures only.
    console.Clear();
    Engine::Application::SetPersistentDataPath(Blocked());
    FirebaseAnalytics::LogEvent("first");
    FirebaseAnalytics::LogEvent("second");
    // Two events failed to be written but there is one line: the second failure is silent.
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].second.find("events can't be written"), std::string::npos);
}

} // namespace
