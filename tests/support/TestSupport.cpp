/*
 * Puts the process-wide engine state into a known condition around each test and supplies the
 * helpers tests lean on. The EngineTest constructor resets the shared singletons one by one, and
 * its destructor clears the world and framework and lets the clock run again. The other helpers
 * tie a resource to an object's lifetime: a folder, the console sink or a forked child is released
 * in the destructor, so a test that leaves early still cleans up.
 */
#include "support/TestSupport.h"

#include "engine/analytics/FirebaseAnalytics.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resource/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "framework/boot/Boot.h"

#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace Testing {

bool LibraryLoaded(std::string_view name) {
    struct Search {
        std::string_view name;
        bool found = false;
    } search{name};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& wanted = *static_cast<Search*>(data);
            if (info->dlpi_name != nullptr && std::string_view(info->dlpi_name).find(wanted.name) != std::string_view::npos)
                wanted.found = true;
            // A non-zero return ends the walk over the loaded objects at the first match.
            return wanted.found ? 1 : 0;
        },
        &search);
    return search.found;
}

// The pipe is the ready signal: the constructor blocks in read until the child has run hold and
// sent its letter. If the pipe or the fork fails, state_ stays 0 and there is no child to kill.
HoldingChild::HoldingChild(const std::function<char()>& hold) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        const char state = hold();
        if (::write(ready[1], &state, 1) != 1) ::_exit(2);
        // The child must never return into the test runner's code, which would run the tests
        // twice. The loop is there because pause returns after a handled signal.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    // The parent closed its own write end above, so a child that dies early gives end of file here
    // instead of blocking for good.
    if (pid_ > 0 && ::read(ready[0], &state_, 1) != 1) state_ = 0;
    ::close(ready[0]);
}

HoldingChild::~HoldingChild() { Kill(); }

bool HoldingChild::Kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
    // Forgetting the pid makes a second Kill, such as the destructor's, return false instead of
    // signalling a number the system may have given to another process.
    pid_ = -1;
    return reaped;
}

TempDir::TempDir() {
    const char* base = std::getenv("MIMBLETON_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = root / ("t" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
        // Returns false when the folder already exists, and then another random name is tried, so
        // path_ is always a folder this object created.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("TempDir: could not create a folder under " + root.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken write permission from the folder, which would stop its contents being
    // removed. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

ConsoleCapture::ConsoleCapture() {
    Engine::Console::SetSink([this](Engine::LogLevel level, std::string_view line) {
        lines_.emplace_back(level, std::string(line));
    });
}

// Sets an empty sink, not the one that was there before, so captures do not nest: after an inner
// one ends, an outer one collects nothing more.
ConsoleCapture::~ConsoleCapture() { Engine::Console::SetSink({}); }

bool ConsoleCapture::Contains(const std::string& fragment) const {
    for (const auto& [level, line] : lines_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

EngineTest::EngineTest() {
    Engine::World::Current().Clear();
    Engine::Time::Main().Reset();
    Engine::Clock::Main().Freeze(kStartTime);
    Engine::Random::Shared().InitState(12345);
    Engine::PlayerPrefs::UseMemory();
    Engine::Resources::ResetRoot();
    Engine::TweenManager::Shared().KillAll();
    Engine::Input::Main().Reset();
    Engine::Application::ClearQuitRequest();
    // Tests read the debug log lines, whatever the build's default.
    Engine::Application::SetDevelopmentBuild(true);
    // persistentData is a member, so its folder already exists when this body runs.
    Engine::Application::SetPersistentDataPath(persistentData.path());
    Engine::Analytics::FirebaseAnalytics::SetEventFileLimit(Engine::Analytics::FirebaseAnalytics::kDefaultEventFileLimit);
    Engine::Analytics::FirebaseAnalytics::ForgetReports();
    Client::Framework::Boot::ResetProcess();
}

EngineTest::~EngineTest() {
    Engine::World::Current().Clear();
    Client::Framework::Boot::ResetProcess();
    Engine::Clock::Main().FollowSystem();
}

void EngineTest::RunFrames(int frames, float frameTime) {
    Engine::FrameLoop(Engine::World::Current()).RunFrames(frames, frameTime);
}

} // namespace Testing
