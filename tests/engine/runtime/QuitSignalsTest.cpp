// SIGTERM, SIGINT and SIGHUP ask the running program to quit, as closing the window does,
// headless and in the window; the handlers that were there before come back afterwards.
#include "engine/runtime/Harness.h"

#include "engine/core/Application.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <signal.h>

namespace {

using namespace Engine;

struct SignalCase {
    int signal;
    const char* name;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

const SignalCase kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

class QuitSignalsTest : public Testing::EngineTest, public ::testing::WithParamInterface<SignalCase> {
protected:
    QuitSignalsTest() { sigaction(GetParam().signal, nullptr, &before_); }
    // What the process does with the signal now is what it did before the runtime.
    void ExpectHandlerRestored() const {
        struct sigaction now {};
        sigaction(GetParam().signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, before_.sa_handler);
    }
    struct sigaction before_ {};
};

TEST_P(QuitSignalsTest, HeadlessFramesTurnItIntoAQuitRequest) {
    {
        Harness harness;
        harness.RunFrames(2);
        ASSERT_FALSE(Application::quitRequested());
        std::raise(GetParam().signal);
        // A second one while quitting changes nothing.
        std::raise(GetParam().signal);
        harness.RunFrames(1);
        EXPECT_TRUE(Application::quitRequested());
    }
    ExpectHandlerRestored();
}

// Each gtest case runs in its own process under ctest, so the video driver chosen here
// stays with this test.
TEST_P(QuitSignalsTest, TheWindowLoopEndsOnItAsOnClosingTheWindow) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    {
        RuntimeOptions options;
        options.display = DisplayKind::Window;
        options.audio = false;
        Runtime runtime(options);
        std::raise(GetParam().signal);
        runtime.Run();  // returns once the quit request is made
        EXPECT_TRUE(Application::quitRequested());
    }
    ExpectHandlerRestored();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

TEST_P(QuitSignalsTest, ASignalToOneRuntimeIsNotCarriedIntoTheNext) {
    {
        Harness first;
        std::raise(GetParam().signal);
        first.RunFrames(1);
    }
    Application::ClearQuitRequest();
    Harness second;
    second.RunFrames(3);
    EXPECT_FALSE(Application::quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::ValuesIn(kSignals),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
