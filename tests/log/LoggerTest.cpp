// The two log front ends: what reaches the console and the log window, and silence in a
// release build.
#include "log/Debug.h"
#include "log/Logger.h"

#include "engine/core/Application.h"
#include "engine/scene/World.h"
#include "framework/debug/DebugLogWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Debugging::DebugLogWindow;
using Engine::LogLevel;

class LoggerTest : public Testing::EngineTest {
protected:
    // Both switches are global and tests here turn logging off. Restoring them in the destructor
    // brings them back however a test ends; otherwise later tests would run silent.
    ~LoggerTest() override {
        Engine::Application::SetDevelopmentBuild(true);
        Engine::Console::SetEnabled(true);
    }
    Testing::ConsoleCapture console;
};

TEST_F(LoggerTest, LoggerWritesTheConsoleAndTheWindowWithTagsAsEachFormWants) {
    DebugLogWindow::Instance();  // the scene's window, which takes Logger's lines from now on
    Logger::Log("BootScene");
    Logger::Log("Init", "nextScene:Idle");
    Logger::LogError("Cat", "bone!! currentHeight:1000002");
    Logger::LogWarning("Ads", "no fill");
    Logger::LogError("plain error");
    auto lines = DebugLogWindow::Instance().lines();
    std::vector<std::string> window(lines.begin(), lines.end());
    // The window's text depends on the form called. A tagged warning shows its message alone,
    // while an untagged error keeps the separator after an empty tag. The console line checked
    // below does carry the warning's tag.
    EXPECT_EQ(window, (std::vector<std::string>{"BootScene", "Init : nextScene:Idle",
                                                 "Cat : bone!! currentHeight:1000002", "no fill",
                                                 " : plain error"}));
    EXPECT_TRUE(console.Contains("Ads : no fill"));
    EXPECT_EQ(console.lines()[0].first, LogLevel::Log);
}

TEST_F(LoggerTest, DebugAssertLogsAnErrorAndExecutionGoesOn) {
    bool reached = false;
    // A condition that holds must log nothing, which is why exactly one line is expected below.
    Debug::Assert(true, "fine");
    Debug::Assert(false, "broken invariant");
    reached = true;
    EXPECT_TRUE(reached);
    // Asserted, not just expected, because the next checks index the first line.
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].first, LogLevel::Error);
    EXPECT_EQ(console.lines()[0].second, "broken invariant");
}

TEST_F(LoggerTest, NothingPrintsInAReleaseBuildOrWhenDisabled) {
    // Neither front end has been switched off here: both follow the development flag alone.
    Engine::Application::SetDevelopmentBuild(false);
    EXPECT_FALSE(Debug::isDebugBuild());
    EXPECT_FALSE(Logger::logEnabled());
    Debug::Log("hidden");
    Debug::Assert(false, "hidden");
    Logger::Log("hidden");
    Logger::Log("tag", "hidden");
    EXPECT_TRUE(console.lines().empty());

    Engine::Application::SetDevelopmentBuild(true);
    // Logger's switch silences Debug as well, although the build is a development build again.
    Logger::SetLogEnabled(false);
    Logger::Log("hidden");
    Debug::Log("hidden");
    EXPECT_TRUE(console.lines().empty());
    // The engine's own fault reports are never silenced.
    Engine::Console::Report(LogLevel::Error, "store", "disk full");
    EXPECT_TRUE(console.Contains("store: disk full"));
}

// Numbers are turned into text without extra zeros, and the context object's name follows the
// message in brackets.
TEST_F(LoggerTest, DebugFormatsNonTextMessagesAndNamesItsContext) {
    auto& object = Engine::World::Current().CreateObject("Cat3");
    Debug::Log(42);
    Debug::LogWarning(2.5);
    Debug::LogError("lost", &object);
    EXPECT_EQ(console.lines()[0].second, "42");
    EXPECT_EQ(console.lines()[1].second, "2.5");
    EXPECT_EQ(console.lines()[2].second, "lost (Cat3)");
}

TEST_F(LoggerTest, SinksGetEveryLoggedLineUntilRemovedAndNoneInAReleaseBuild) {
    std::vector<std::string> first, second;
    // The sinks hold references to local vectors, so both must be removed before the test returns;
    // a later log line would otherwise write into dead objects.
    const int a = Logger::AddSink([&first](const std::string& line) { first.push_back(line); });
    const int b = Logger::AddSink([&second](const std::string& line) { second.push_back(line); });
    EXPECT_NE(a, b);
    Logger::Log("one");
    Logger::RemoveSink(a);
    Logger::LogWarning("Ads", "two");
    Engine::Application::SetDevelopmentBuild(false);
    Logger::Log("hidden");
    Engine::Application::SetDevelopmentBuild(true);
    Logger::RemoveSink(b);
    Logger::Log("after");
    Debug::Log("console only");
    // The first sink was removed before "two" was logged. The second got that warning without its
    // tag, as the window does, and nothing from the release build.
    EXPECT_EQ(first, std::vector<std::string>{"one"});
    EXPECT_EQ(second, (std::vector<std::string>{"one", "two"}));
}

// A new window starts empty: lines logged before it existed are not replayed into it.
TEST_F(LoggerTest, AWindowTakesLinesWhileItLivesAndAGoneOneIsNeverCalled) {
    Logger::Log("before any window");
    auto& window = DebugLogWindow::Instance();
    Logger::Log("shown");
    const std::vector<std::string> shown(window.lines().begin(), window.lines().end());
    EXPECT_EQ(shown, std::vector<std::string>{"shown"});
    Engine::World::Current().Destroy(window.gameObject());
    // The destroy takes effect here, so the window reference above must not be used after this
    // line.
    Engine::World::Current().ApplyDestroys();
    Logger::Log("after the window went");  // must not reach the destroyed window
    EXPECT_TRUE(console.Contains("after the window went"));
}

} // namespace
