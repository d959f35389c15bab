// The main scene's frames blended by the engine are SDL's own byte for byte: the fade-in
// under its cover, the growth report's dialog over the herd, and a field of acorns, each
// frame drawn once with the engine's blends and once with SDL's alone; the footer, kept as
// a picture once it stays the same, included.
#include "MainSceneFixture.h"

#include "engine/render/Renderer.h"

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

} // namespace
