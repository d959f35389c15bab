// The real-time loop in a hidden window: minimised, it runs no frames until an event comes
// and draws none; without focus it runs at most 30 frames a second. Both pause the game.
#include "engine/core/Application.h"
#include "engine/loop/FrameSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace Engine;

class FrameCounter : public Component {
public:
    int frames = 0, pauses = 0;

protected:
    void Update() override { ++frames; }
    void OnApplicationPause(bool paused) override { pauses += paused ? 1 : 0; }
};

class DrawCounter : public FrameSystem {
public:
    int draws = 0;
    void Draw() override { ++draws; }
};

void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}

struct LoopCase {
    const char* name;
    Uint8 windowEvent;
    int framesPerSecond;  // at most; 0: none but those the events bring
    bool framesDrawn;
};
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class WindowLoopTest : public Testing::EngineTest, public ::testing::WithParamInterface<LoopCase> {};

// Each gtest case runs in its own process under ctest, so the video driver chosen here
// stays with this test.
TEST_P(WindowLoopTest, RunsFramesAsTheWindowsStateAllows) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    {
        RuntimeOptions options;
        options.display = DisplayKind::Window;
        options.audio = false;
        options.gui = false;
        // Every frame that runs is drawn, so that the draws tell which frames ran so.
        options.drawing = DrawPolicy::EveryFrame;
        Runtime runtime(options);
        DrawCounter drawing;
        runtime.loop().AddSystem(drawing);
        auto& counter = World::Current().CreateObject("counter").AddComponent<FrameCounter>();
        Application::ClearQuitRequest();
        Push(SDL_WINDOWEVENT, GetParam().windowEvent);
        // The window is closed half a second on; a minimised loop wakes for it.
        std::thread closer([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Push(SDL_QUIT);
        });
        const auto start = std::chrono::steady_clock::now();
        runtime.Run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        closer.join();
        EXPECT_TRUE(Application::quitRequested());
        EXPECT_EQ(counter.pauses, 1) << "the game's pause rules stay";
        EXPECT_GE(counter.frames, 1);
        // Running at 60 a second would make some 30 frames in the half second. Minimised:
        // the frame that learns it, and the one the closing event brings.
        const double most = GetParam().framesPerSecond * seconds * 1.25 + 2;
        EXPECT_LE(counter.frames, GetParam().framesPerSecond ? most : 2.0) << seconds << " s";
        if (GetParam().framesDrawn) EXPECT_EQ(drawing.draws, counter.frames);
        else EXPECT_LE(drawing.draws, 1) << "only the frame before the window was known to be minimised";
        runtime.loop().RemoveSystem(drawing);
    }
    Application::ClearQuitRequest();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

INSTANTIATE_TEST_SUITE_P(States, WindowLoopTest,
                         ::testing::Values(LoopCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED, 0, false},
                                           LoopCase{"Unfocused", SDL_WINDOWEVENT_FOCUS_LOST, 30, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
