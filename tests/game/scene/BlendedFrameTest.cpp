// The main scene's frames blended by the engine are SDL's own byte for byte: the fade-in
// under its cover, the growth report's dialog over the herd, and a field of acorns, each
// frame drawn once with the engine's blends and once with SDL's alone; the footer, kept as
// a picture once it stays the same, included. A window on SDL's software renderer draws
// the same frames as a headless run, with the engine's blends, and shows them.
#include "MainSceneFixture.h"

#include "engine/platform/HeadlessDisplay.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasPass.h"

#include <cstring>
#include <functional>

namespace {

using Testing::MainSceneTest;

class BlendedFrameTest : public MainSceneTest {
protected:
    // The frame as it stands, drawn by the engine's blends or by SDL's.
    std::string Drawn(bool ownBlends) {
        Engine::Renderer& renderer = harness.runtime().renderer();
        renderer.SetOwnBlends(ownBlends);
        renderer.Draw();
        renderer.Present();
        renderer.SetOwnBlends(true);
        const Engine::SurfacePtr pixels = harness.runtime().display().ReadPixels();
        if (!pixels) return {};
        return {static_cast<const char*>(pixels->pixels), static_cast<std::size_t>(pixels->pitch) * pixels->h};
    }
};

TEST_F(BlendedFrameTest, FramesAreSdlsByteForByte) {
    for (int id = 0; id < 8; ++id) StorePet(id, 1200000 + id * 100000, 9000000, 3600);
    struct Moment {
        const char* name;
        std::function<void()> reach;
    };
    const Moment moments[] = {
        {"fading in", [&] {
             harness.world().LoadScene("MainScene");
             harness.RunSeconds(0.3f);
         }},
        {"growth report", [&] { harness.RunSeconds(1.0f); }},
        {"acorns on the field", [&] {
             CloseMessage();
             for (int i = 0; i < 6; ++i) Click("EatButton", 0.1f);
             harness.RunSeconds(0.5f);
         }},
    };
    int keptInCompared = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        moment.reach();
        const std::string sdl = Drawn(false);
        const int before = harness.runtime().renderer().stats().ownBlends;
        const int bandsBefore = harness.runtime().renderer().stats().keptBands;
        const std::string own = Drawn(true);
        keptInCompared += harness.runtime().renderer().stats().keptBands - bandsBefore;
        ASSERT_FALSE(sdl.empty());
        EXPECT_GT(harness.runtime().renderer().stats().ownBlends, before) << "the engine blended nothing";
        EXPECT_TRUE(sdl == own) << "the frames differ";
    }
    EXPECT_GT(keptInCompared, 0) << "no compared frame had a kept panel";
}

std::string Bytes(const Engine::SurfacePtr& pixels) {
    if (!pixels) return {};
    return {static_cast<const char*>(pixels->pixels), static_cast<std::size_t>(pixels->pitch) * pixels->h};
}

class WindowFrameTest : public MainSceneTest {
protected:
    WindowFrameTest() : MainSceneTest(Engine::DisplayKind::Window) {}
    ~WindowFrameTest() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr); }
};

TEST_F(WindowFrameTest, TheWindowDrawsAndShowsTheHeadlessFrames) {
    Engine::Display& window = harness.runtime().display();
    if (window.kind() != Engine::DisplayKind::Window) GTEST_SKIP() << "no window under the dummy driver";
    ASSERT_NE(window.frameSurface(), nullptr) << "the software window keeps its frame where the engine reaches it";
    // The same world drawn headless, beside the window, at the same size.
    Engine::HeadlessDisplay headless(window.width(), window.height());
    Engine::Renderer reference(headless, harness.world());
    Engine::AddCanvasPass(reference);
    for (int id = 0; id < 8; ++id) StorePet(id, 1200000 + id * 100000, 9000000, 3600);
    harness.world().LoadScene("MainScene");
    for (const float seconds : {0.3f, 1.0f}) {
        harness.RunSeconds(seconds);
        Engine::Renderer& drawing = harness.runtime().renderer();
        const int before = drawing.stats().ownBlends;
        drawing.Draw();
        drawing.Present();
        reference.Draw();
        reference.Present();
        const std::string shown = Bytes(window.ReadPixels());
        ASSERT_FALSE(shown.empty());
        EXPECT_GT(drawing.stats().ownBlends, before) << "the engine blended nothing in the window";
        EXPECT_TRUE(shown == Bytes(headless.ReadPixels())) << "the window's frame differs after " << seconds << " s";
        // What reached the window: the frame in the window surface's own pixel format.
        SDL_Surface* surface = SDL_GetWindowSurface(window.window());
        ASSERT_NE(surface, nullptr);
        const Engine::SurfacePtr onScreen(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_NE(onScreen, nullptr);
        ASSERT_EQ(onScreen->w, window.width());
        int differing = 0;
        for (int y = 0; y < onScreen->h; ++y)
            for (int x = 0; x < onScreen->w; ++x)
                differing += std::memcmp(static_cast<const char*>(onScreen->pixels) + y * onScreen->pitch + x * 4,
                                         shown.data() + static_cast<std::size_t>(y) * onScreen->w * 4 + x * 4, 3) != 0;
        EXPECT_EQ(differing, 0) << "the window shows another picture";
    }
}

} // namespace
