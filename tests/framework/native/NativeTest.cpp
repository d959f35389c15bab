// The native bridge: shares through the web intent with their delayed result, the desktop
// helper's reminder (its commands, one pending at a time, headless lines, unavailable
// tools), the program runner, and the screen capture routine.
#include "framework/native/CommandQueue.h"
#include "framework/native/NativeHelperAndroid.h"
#include "framework/native/NativeHelperDesktop.h"
#include "framework/native/NativeManager.h"
#include "framework/native/ScreenShot.h"
#include "framework/native/WebTweet.h"

#include "framework/core/LocalDate.h"

#include "engine/core/Application.h"
#include "engine/core/Url.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace {

using namespace Client::Framework::Native;
using Command = CommandQueue::Command;

// Headless mode makes shares and reminders print lines instead of reaching the desktop, so these
// tests compare text. The flag belongs to the whole application, hence the reset in the
// destructor; tests that need the desktop route switch it off themselves.
class NativeTest : public Testing::EngineTest {
protected:
    NativeTest() { Engine::Application::SetHeadless(true); }
    ~NativeTest() override { Engine::Application::SetHeadless(false); }

    // Runs the frames and gives what they wrote to stderr.
    std::string StderrOf(const std::function<void()>& act) {
        // GoogleTest allows one stderr capture at a time, so `act` must not call StderrOf again.
        testing::internal::CaptureStderr();
        act();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(NativeTest, AShareOpensTheIntentPageAndAnswersSuccessASecondLater) {
    auto& manager = NativeManager::Instance();
    std::vector<std::string> results;
    // The picture path names no file, and the share is still expected to succeed.
    const std::string printed = StderrOf([&] {
        manager.Tweet("リスが3匹まで増えました! #ミンブルトン", "https://example.org/app?id=1", "/no/such.png",
                      [&](const std::string& result) { results.push_back(result); });
    });
    const std::string prefix = "open-url: https://twitter.com/intent/tweet?text=";
    // rfind with position 0 only tries the very start, so this is a "starts with" check. It is an
    // ASSERT because the cut below counts on the prefix.
    ASSERT_EQ(printed.rfind(prefix, 0), 0u) << printed;
    // "open-url: " is 10 characters and the line ends in a newline, so the address is the printed
    // size less 11.
    const std::string address = printed.substr(std::string("open-url: ").size(), printed.size() - 11);
    EXPECT_EQ(Engine::Url::QueryValue(address, "text"), "リスが3匹まで増えました! #ミンブルトン https://example.org/app?id=1");
    // The second is bracketed with some slack: no answer after 58 frames, exactly one after 62.
    RunFrames(58);
    EXPECT_TRUE(results.empty());
    RunFrames(4);
    EXPECT_EQ(results, std::vector<std::string>{"success"});
}

// On the desktop without xdg-open: nothing opens, and the share answers "failure" at once.
TEST_F(NativeTest, AShareWhosePageCannotBeOpenedAnswersFailureInTheNextFrame) {
    Testing::TempDir noTools;
    // PATH is copied into a string because the pointer from getenv may not survive the setenv that
    // follows. An empty folder as PATH then hides every tool.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", noTools.path().c_str(), 1);
    Engine::Application::SetHeadless(false);
    Testing::ConsoleCapture console;
    std::vector<std::string> results;
    NativeManager::Instance().Tweet("a", "https://example.org", "", [&](const std::string& result) {
        results.push_back(result);
    });
    // Frames have to run before the result arrives. Headless mode and PATH are put back before the
    // checks, since both outlive this test.
    RunFrames(2);
    Engine::Application::SetHeadless(true);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(results, std::vector<std::string>{"failure"});
    EXPECT_TRUE(console.Contains("no xdg-open on PATH"));
}

// The manager keeps one callback, not one per share. The second share comes at frame 30, replacing
// the callback while the first result is still under way. The results fall due near frames 60 and
// 90, both within the 120 frames run, and both reach the second callback.
TEST_F(NativeTest, TwoSharesInASecondBothAnswerTheLatestCallback) {
    auto& manager = NativeManager::Instance();
    int first = 0, second = 0;
    StderrOf([&] {
        manager.Tweet("a", "https://example.org", "", [&](const std::string&) { ++first; });
        RunFrames(30);
        manager.Tweet("b", "https://example.org", "", [&](const std::string&) { ++second; });
        RunFrames(90);
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(NativeTest, AResultForAnObjectThatIsGoneIsNeverDelivered) {
    auto& manager = NativeManager::Instance();
    int calls = 0;
    StderrOf([&] {
        manager.Tweet("a", "https://example.org", "", [&](const std::string&) { ++calls; });
        // The result is addressed to the object by its name, so a rename is enough to make the
        // target unreachable. The 90 frames go well past the second after which it would have
        // come.
        manager.gameObject().SetName("Renamed");
        RunFrames(90);
    });
    EXPECT_EQ(calls, 0);
}

TEST_F(NativeTest, TheHelperIsMadeOnceAndGivesTheProgramsVersion) {
    auto& manager = NativeManager::Instance();
    // The address is kept so that a second call can be shown to return the same helper, which sits
    // as a component on the manager's own object.
    INativeHelper* helper = &manager.helper();
    EXPECT_EQ(&manager.helper(), helper);
    EXPECT_NE(manager.gameObject().GetComponent<NativeHelperDesktop>(), nullptr);
    Testing::ConsoleCapture console;
    EXPECT_EQ(manager.GetVersion(), Engine::Application::version());
    EXPECT_TRUE(console.Contains("GetVertion : " + Engine::Application::version()));
}

TEST_F(NativeTest, TheAndroidHelperIgnoresReminders) {
    auto& helper = Engine::World::Current().CreateObject("Helper").AddComponent<NativeHelperAndroid>();
    const std::string printed = StderrOf([&] {
        // The time lies a minute after kStartTime, and headless mode is on, where the desktop
        // helper would print a line. Empty output therefore shows that the calls do nothing here.
        helper.SetLocalNotification("x", INativeHelper::DateTime{std::chrono::seconds{kStartTime + 60}});
        helper.ClearLocalNitification();
    });
    EXPECT_EQ(printed, "");
}

TEST_F(NativeTest, HeadlessRemindersAreLinesWithTheSecondsFromNow) {
    auto& manager = NativeManager::Instance();
    const std::string printed = StderrOf([&] {
        manager.SetLocalNitificationAddTime("おなかがすいた！ 急いで", 200000);
        manager.ClearLocalNitification();
    });
    // The whole output is compared, so setting a reminder may not print a "reminder-cleared" line
    // of its own, although the desktop route does stop the pending timer first.
    EXPECT_EQ(printed, "reminder: 200000 おなかがすいた！ 急いで\nreminder-cleared\n");
}

// The desktop helper with tools of its own and commands recorded instead of run.
class DesktopReminderTest : public NativeTest {
protected:
    // The base constructor has just switched headless mode on; it goes off again here so that
    // reminders become commands. The runner locks because the queue may call it from another
    // thread. Whatever is not systemd-run gets a nonzero status, so every stop command looks as if
    // there had been nothing to stop.
    DesktopReminderTest() {
        Engine::Application::SetHeadless(false);
        helper = &Engine::World::Current().CreateObject("Helper").AddComponent<NativeHelperDesktop>();
        helper->SetTools(Tools());
        helper->SetRunner([this](const Command& command) {
            std::lock_guard lock(mutex);
            ran.push_back(command);
            return command[0] == "/bin/systemd-run" ? runStatus : 5;
        });
    }
    // The helper and its queue go before what its runner writes to.
    ~DesktopReminderTest() override { Engine::World::Current().Clear(); }
    // A complete set, returned by value, so a test can strip one tool from its own copy.
    static NativeHelperDesktop::Tools Tools() {
        NativeHelperDesktop::Tools tools;
        tools.systemdRun = "/bin/systemd-run";
        tools.systemctl = "/bin/systemctl";
        tools.notifySend = "/bin/notify-send";
        tools.serviceManager = true;
        return tools;
    }
    // The helper takes a point in local time and works out the delay itself, so the seconds are
    // added to the same local clock.
    void Schedule(std::int64_t seconds, const std::string& text) {
        helper->SetLocalNotification(text, INativeHelper::DateTime{std::chrono::seconds{
                                               Client::Framework::LocalDate::LocalNow() + seconds}});
    }

    // Owned by the world; the pointer is good until the destructor clears it.
    NativeHelperDesktop* helper = nullptr;
    std::mutex mutex;
    // Written by the runner under the mutex. Tests read it without the lock, which holds only
    // after WaitForCommands has returned.
    std::vector<Command> ran;
    // What the runner answers for systemd-run, 0 being success. Set it before scheduling, as the
    // command may run at once.
    int runStatus = 0;
    Testing::ConsoleCapture console;
};

TEST_F(DesktopReminderTest, AReminderReplacesThePendingOneAndItsTextIsOneArgument) {
    // Command substitution, quotes, backticks and a semicolon: a shell anywhere on the way would
    // change or split this text.
    const std::string text = "リスが $(rm -rf ~); \"おなか\" を`すかせて`います";
    Schedule(200000, text);
    helper->ClearLocalNitification();
    helper->WaitForCommands();
    const Command stop{"/bin/systemctl", "--user", "stop", "mimbleton-reminder.timer", "mimbleton-reminder.service"};
    // Scheduling gives two commands, a stop for any pending timer and then the new run; the clear
    // adds another stop.
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0], stop);
    EXPECT_EQ(ran[2], stop);
    const Command& run = ran[1];
    ASSERT_GE(run.size(), 6u);
    EXPECT_EQ(run[0], "/bin/systemd-run");
    const std::vector<std::string> options(run.begin(), run.end());
    for (const char* option : {"--user", "--unit=mimbleton-reminder", "--on-active=200000s"})
        EXPECT_NE(std::find(options.begin(), options.end(), option), options.end()) << option;
    // From here on the arguments are the program the timer will start. The "--" ends its options,
    // so a text beginning with a dash is still shown as text.
    const auto notifier = std::find(run.begin(), run.end(), "/bin/notify-send");
    ASSERT_NE(notifier, run.end());
    EXPECT_EQ(Command(notifier, run.end()),
              (Command{"/bin/notify-send", "--app-name=Mimbleton", "--icon=io.github.mimbleton.Mimbleton",
                       "--hint=string:desktop-entry:io.github.mimbleton.Mimbleton", "--", "Mimbleton", text}));
    // A missing timer to stop is no fault.
    EXPECT_TRUE(console.lines().empty());
}

// The cases share one helper and one console, so their order matters: the first uses up the single
// report and the other two must stay silent.
TEST_F(DesktopReminderTest, MissingToolsAreReportedOnceAndNothingRuns) {
    struct Case { void (*strip)(NativeHelperDesktop::Tools&); const char* says; };
    const Case cases[] = {
        {[](NativeHelperDesktop::Tools& t) { t.serviceManager = false; }, "no user service manager"},
        {[](NativeHelperDesktop::Tools& t) { t.notifySend.clear(); }, "libnotify-bin"},
        {[](NativeHelperDesktop::Tools& t) { t.systemdRun.clear(); }, "systemd-run"},
    };
    int reports = 0;
    for (const Case& c : cases) {
        // A fresh full set each time, so exactly one thing is missing per case.
        auto tools = Tools();
        c.strip(tools);
        helper->SetTools(tools);
        Schedule(100, "x");
        helper->ClearLocalNitification();
        // Waiting first means a command queued by mistake would have been recorded before the
        // check. `ran` is never emptied, so it covers the earlier cases too.
        helper->WaitForCommands();
        EXPECT_TRUE(ran.empty());
        if (console.Contains(c.says)) ++reports;
    }
    // Once a process: only the first case could say it.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(console.Contains("hunger reminders are unavailable"));
}

TEST_F(DesktopReminderTest, ARefusedTimerIsReported) {
    // Only the status of systemd-run counts: the stop before it also fails here, and that goes
    // unreported in the replacement test above.
    runStatus = 1;
    Schedule(100, "x");
    helper->WaitForCommands();
    EXPECT_TRUE(console.Contains("did not take the hunger reminder"));
}

TEST_F(NativeTest, OnADesktopTheToolsOnPathAreFoundAndRun) {
    // Stand-ins for the service manager's tools that write down how they were called.
    Testing::TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "runtime" / "systemd");
    // The unnamed stream leaves an empty file behind. systemd/private under XDG_RUNTIME_DIR is
    // where a running user service manager has its socket.
    std::ofstream(dir / "runtime" / "systemd" / "private");
    for (const char* tool : {"systemd-run", "systemctl", "notify-send"}) {
        const auto file = dir / "bin" / tool;
        // printf repeats its format for each argument, so a call becomes one line with a bar after
        // every field, such as "systemctl|--user|stop|". Appending keeps the calls in order across
        // the scripts.
        std::ofstream(file) << "#!/bin/sh\nprintf '%s|' \"$(basename \"$0\")\" \"$@\" >> '" << (dir / "calls").string()
                            << "'\necho >> '" << (dir / "calls").string() << "'\n";
        // Without the execute permission the scripts could not be started.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // A null pointer is remembered apart from an empty value, so that a variable that was not set
    // is unset again at the end.
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntimeValue = savedRuntime ? savedRuntime : "";
    // The scripts' folder comes first so that they win over installed tools; the old PATH stays
    // behind it because the scripts call basename.
    setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    Engine::Application::SetHeadless(false);
    {
        auto& helper = Engine::World::Current().CreateObject("Helper").AddComponent<NativeHelperDesktop>();
        helper.SetLocalNotification("おなか すいた", INativeHelper::DateTime{std::chrono::seconds{
                                                     Client::Framework::LocalDate::LocalNow() + 90}});
        // The commands must be finished before the environment is restored and the calls are read.
        helper.WaitForCommands();
    }
    setenv("PATH", savedPath.c_str(), 1);
    if (savedRuntime) setenv("XDG_RUNTIME_DIR", savedRuntimeValue.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");

    std::ifstream in(dir / "calls");
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    // Two lines, the stop and the run. notify-send adds none, because the systemd-run script only
    // writes down its arguments.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "systemctl|--user|stop|mimbleton-reminder.timer|mimbleton-reminder.service|");
    EXPECT_EQ(calls[1].rfind("systemd-run|--user|", 0), 0u) << calls[1];
    // The bars on both sides make this match a whole argument: "190s" would not pass.
    EXPECT_NE(calls[1].find("|--on-active=90s|"), std::string::npos);
    EXPECT_NE(calls[1].find("|" + (dir / "bin" / "notify-send").string() + "|--app-name=Mimbleton|"), std::string::npos);
    EXPECT_NE(calls[1].find("|--|Mimbleton|おなか すいた|"), std::string::npos) << calls[1];
}

// RunProgram gives the program's exit status, or -1 when it cannot be started or overruns its time
// limit, as the 30 second sleep does with 100 ms.
TEST(CommandQueueTest, ProgramsGetTheirArgumentsAsTheyAreWithoutAShell) {
    Testing::TempDir dir;
    const std::string touch = CommandQueue::FindOnPath("touch");
    ASSERT_FALSE(touch.empty());
    const std::string name = "a b; echo $HOME `id` \"q\" *";
    EXPECT_EQ(CommandQueue::RunProgram({touch, (dir / name).string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / name));
    // One entry in the folder shows that the name was neither split at its spaces nor expanded.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_NE(CommandQueue::RunProgram({CommandQueue::FindOnPath("false")}), 0);
    EXPECT_EQ(CommandQueue::RunProgram({(dir / "missing").string()}), -1);
    EXPECT_TRUE(CommandQueue::FindOnPath("no-such-program-here").empty());
    // A program that hangs is ended.
    EXPECT_EQ(CommandQueue::RunProgram({CommandQueue::FindOnPath("sleep"), "30"}, std::chrono::milliseconds(100)), -1);
}

TEST(CommandQueueTest, JobsRunInOrderAndWhatIsQueuedRunsBeforeTheQueueGoes) {
    // Declared outside the block so that it outlives the queue, whose destructor finishes the
    // remaining jobs. After that it can be read without a lock.
    std::vector<std::string> ran;
    {
        CommandQueue queue([&](const Command& command) {
            // The short delay lets the three posts pile up, so jobs are still waiting when the
            // queue is destroyed.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ran.push_back(command[0]);
            return 0;
        });
        // Each post is one job of two commands, "1" then "1b", which must stay together ahead of
        // the next job.
        for (const char* name : {"1", "2", "3"}) queue.Post({{{name}, {std::string(name) + "b"}}});
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"1", "1b", "2", "2b", "3", "3b"}));
}

// The capture needs a drawn screen: the headless runtime.
class ScreenShotTest : public Testing::EngineTest {
protected:
    Engine::DisplayOptions Small() {
        Engine::DisplayOptions options;
        options.width = 64;
        options.height = 48;
        return options;
    }
    Engine::Harness harness{Small()};
};

TEST_F(ScreenShotTest, TheHooksComeAroundTheCaptureAndTheFileLandsInTheDataFolder) {
    std::vector<std::string> steps;
    const auto file = persistentData / "shot.png";
    ScreenShot::Instance().Capture(
        "shot.png", [&] { steps.push_back(std::filesystem::exists(file) ? "before, file there" : "before"); },
        [&](const std::string& name) { steps.push_back("after " + name); });
    // No frame has run yet, so the first hook is called within Capture itself.
    EXPECT_EQ(steps, std::vector<std::string>{"before"});
    harness.RunFrames(3);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(steps.size(), 1u);  // the 0.3 s for the writing are not over
    harness.RunSeconds(0.35f);
    // The second hook gets the name as it was passed in, not the full path.
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after shot.png"}));
    // Loading the file shows that it is a readable picture as wide as the display, not merely that
    // it exists.
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 64);
    SDL_FreeSurface(picture);
}

TEST_F(ScreenShotTest, WithoutHooksItStillCapturesAndASecondOneRemovesItself) {
    // Empty functions have to be accepted as hooks. The full path is used as given, unlike the
    // bare name above, which lands in the data folder.
    ScreenShot::Instance().Capture((persistentData / "plain.png").string(), {}, {});
    harness.RunSeconds(0.5f);
    EXPECT_TRUE(std::filesystem::exists(persistentData / "plain.png"));
    // References are used because a plain pointer would dangle once the second component is
    // removed; these read as null instead.
    auto second = harness.world().CreateObject("Another").AddComponent<ScreenShot>().RefTo<ScreenShot>();
    auto first = ScreenShot::Instance().RefTo<ScreenShot>();
    harness.RunFrames(1);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_NE(first.get(), nullptr);
}

} // namespace
