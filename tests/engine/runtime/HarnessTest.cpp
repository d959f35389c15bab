// The headless harness drives the real loop: systems in order, the clock in step with the
// frames, injected input, objects by path, and the drawn picture.
#include "engine/runtime/Harness.h"

#include "engine/camera/Camera.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>

namespace {

using namespace Engine;

// Builds a small scene inside a headless harness, a camera looking at a red sprite, and checks
// what comes out of the frames: pixels, clock, tweens, clicks and console reports. One fixture
// draws in every frame; the one derived from it draws when the picture is read or asked for. Small
// components and a loop system act as probes, counting what reached them, throwing on purpose or
// painting a known square. The harness must exist before the scene is built, since the objects are
// made in its world.
class ClickCounter : public Component {
public:
    int clicks = 0;

protected:
    void Update() override {
        // The release is seen in one frame only, so a tap counts once however many frames it
        // takes.
        if (Input::Main().GetMouseButtonUp(0)) ++clicks;
    }
};

// Something on the GUI, so that the frames have a GUI pass.
class GuiUser : public Component {
protected:
    void OnGUI() override {}
};

class Faulty : public Component {
protected:
    void Update() override { throw std::runtime_error("broken"); }
};

// Counts the phases the loop runs.
class PhaseProbe : public FrameSystem {
public:
    // In on-demand running these part ways: EndGui is counted in each frame, Draw and DrawGui just
    // when a picture is made.
    int draws = 0, guiPasses = 0, guiDraws = 0;
    void Draw() override { ++draws; }
    void EndGui() override { ++guiPasses; }
    void DrawGui() override { ++guiDraws; }
};

// A green square at the top-left corner, drawn by the GUI pass.
class GuiSquare : public Component {
protected:
    // ImGui counts from the top-left corner with y downwards, while the harness reads pixels with
    // y upwards, so this square is found near the picture's greatest y.
    void OnGUI() override { ImGui::GetForegroundDrawList()->AddRectFilled({0, 0}, {40, 40}, IM_COL32(0, 255, 0, 255)); }
};

class HarnessTest : public Testing::EngineTest {
protected:
    // The flag passes straight to the harness, so a derived fixture can have the same scene
    // without drawing every frame.
    explicit HarnessTest(bool drawEveryFrame = true) : harness({}, drawEveryFrame) {
        auto& cameraObject = harness.world().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetLocalPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<Camera>();
        // Black keeps the background's red near zero, so the red channel alone tells sprite from
        // background.
        camera.backgroundColor = Color::Black();
        auto& field = harness.world().CreateObject("Field");
        auto& pet = harness.world().CreateObject("Pet");
        pet.SetParent(&field);
        auto& sprite = pet.AddComponent<SpriteRenderer>();
        sprite.SetSprite(std::make_shared<Sprite>("red", Texture::Solid(4, 4, {1, 0, 0, 1}), Rect{0, 0, 4, 4}));
        pet.transform().SetLocalScale({0.5f, 0.5f, 1});
    }
    Harness harness;
};

TEST_F(HarnessTest, DrawsTheSceneHeadlessAndReadsItsPixels) {
    harness.RunFrames(1);
    // The pet sits at the world's origin, which the camera puts in the middle of the picture.
    Color centre = harness.Pixel(320, 568);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    Color corner = harness.Pixel(5, 5);
    EXPECT_LT(corner.r, 0.1f);
    // A position outside the picture reads as the clear colour.
    EXPECT_EQ(harness.Pixel(-1, 0), Color::Clear());

    Testing::TempDir dir;
    EXPECT_TRUE(harness.Capture(dir / "frame.png"));
    EXPECT_TRUE(std::filesystem::file_size(dir / "frame.png") > 0);
}

TEST_F(HarnessTest, FramesMoveTheClockAndTweensInStep) {
    auto* pet = harness.Find("Field/Pet");
    ASSERT_NE(pet, nullptr);
    TweenManager::Shared().MoveLocal(*pet, {0, 3, 0}, 1.0f);
    // The harness runs 60 frames for a second. The clock is counted from its fixed start time by
    // those frames, so it gains exactly one second however fast the test runs.
    harness.RunSeconds(1.0f);
    EXPECT_NEAR(pet->transform().localPosition().y, 3.0f, 1e-3f);
    EXPECT_EQ(Clock::Main().UnixSeconds(), kStartTime + 1);
}

TEST_F(HarnessTest, InjectedTapsReachTheUpdatesAndObjectsAreFoundByTheirPathsEnd) {
    auto& counter = harness.world().CreateObject("Counter").AddComponent<ClickCounter>();
    // Tap runs the frames it needs by itself, so the click has been counted when it returns.
    harness.Tap({100, 100});
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(harness.FindEndingWith("Pet"), harness.Find("Field/Pet"));
    EXPECT_EQ(harness.FindEndingWith("et"), nullptr);  // whole names only
    EXPECT_EQ(harness.FindEndingWith("Field/Pet"), harness.Find("Field/Pet"));
}

TEST_F(HarnessTest, AFaultyComponentDoesNotStopTheFrames) {
    Testing::ConsoleCapture console;
    harness.world().CreateObject("Faulty").AddComponent<Faulty>();
    harness.RunFrames(3);
    EXPECT_TRUE(console.Contains("Update of 'Faulty' failed: broken"));
    // The component throws in each of the three frames, yet the sprite is still drawn.
    EXPECT_GT(harness.Pixel(320, 568).r, 0.9f);
}

// Drawing on demand: frames run whole but draw nothing until something reads the picture.
class OnDemandHarnessTest : public HarnessTest {
protected:
    OnDemandHarnessTest() : HarnessTest(false) {
        harness.runtime().loop().AddSystem(probe);
        harness.world().CreateObject("Gui").AddComponent<GuiUser>();
    }
    ~OnDemandHarnessTest() override { harness.runtime().loop().RemoveSystem(probe); }
    PhaseProbe probe;
};

TEST_F(OnDemandHarnessTest, FramesDrawOnlyWhenThePictureIsReadOrAskedFor) {
    auto* pet = harness.Find("Field/Pet");
    TweenManager::Shared().MoveLocal(*pet, {3, 0, 0}, 0.5f);
    harness.RunSeconds(0.5f);
    EXPECT_EQ(probe.draws, 0);
    EXPECT_EQ(probe.guiPasses, 30) << "the GUI's controls are read every frame that has a GUI";
    // The read draws the world as it is now: the pet has moved off the centre.
    EXPECT_LT(harness.Pixel(320, 568).r, 0.1f);
    EXPECT_EQ(probe.draws, 1);
    EXPECT_EQ(probe.guiDraws, 1);
    harness.Pixel(0, 0);
    EXPECT_EQ(probe.draws, 1) << "one frame is drawn once";

    harness.RunFrames(1);
    Testing::TempDir dir;
    EXPECT_TRUE(harness.Capture(dir / "runtime.png"));
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot(dir / "game.png"));  // the game's own capture
    EXPECT_EQ(probe.draws, 2);
    EXPECT_EQ(std::filesystem::file_size(dir / "runtime.png"), std::filesystem::file_size(dir / "game.png"));

    // Asked for before its drawing phase, the frame is drawn there, and a read after it
    // draws nothing more.
    harness.runtime().loop().RequestDraw();
    harness.RunFrames(1);
    EXPECT_EQ(probe.draws, 3);
    EXPECT_TRUE(harness.runtime().loop().frameDrawn());
    harness.Pixel(0, 0);
    EXPECT_EQ(probe.draws, 3);
    harness.RunFrames(2);
    EXPECT_EQ(probe.draws, 3) << "a request is for one frame";
}

TEST_F(OnDemandHarnessTest, APictureDrawnOnDemandCarriesTheGuiPass) {
    harness.world().CreateObject("Square").AddComponent<GuiSquare>();
    harness.RunFrames(2);
    // Ten pixels below the top edge is y 1126 when counted from the bottom of a picture 1136 high,
    // well inside the square of 40.
    const Color square = harness.Pixel(10, 1136 - 10);
    EXPECT_GT(square.g, 0.9f);
    EXPECT_LT(square.r, 0.1f);
    EXPECT_GT(harness.Pixel(320, 568).r, 0.9f) << "over the scene";
}

// A held picture: the frames run on without drawing, and the first one after the hold draws.
TEST_F(OnDemandHarnessTest, AHeldPictureIsDrawnByTheFirstFrameAfterTheHold) {
    bool held = true;
    harness.runtime().loop().SetPictureHold([&held] { return held; });
    auto* pet = harness.Find("Field/Pet");
    TweenManager::Shared().MoveLocal(*pet, {3, 0, 0}, 0.05f);
    harness.runtime().loop().RequestDraw();
    harness.RunFrames(2);
    // Nor does a loop that draws every frame, or every changed one.
    for (DrawPolicy policy : {DrawPolicy::EveryFrame, DrawPolicy::WhenChanged}) {
        harness.runtime().loop().SetDrawPolicy(policy);
        harness.RunFrames(2);
    }
    EXPECT_EQ(probe.draws, 0);
    EXPECT_EQ(probe.guiDraws, 0);
    EXPECT_FALSE(harness.runtime().loop().frameDrawn());
    EXPECT_GT(pet->transform().localPosition().x, 2.9f) << "the frames went on";

    harness.runtime().loop().SetDrawPolicy(DrawPolicy::OnRequest);
    held = false;
    harness.RunFrames(1);
    EXPECT_EQ(probe.draws, 1) << "the request made while held";
    EXPECT_TRUE(harness.runtime().loop().frameDrawn());
    harness.RunFrames(1);
    EXPECT_EQ(probe.draws, 1) << "a request is for one frame";
}

TEST_F(HarnessTest, DrawingEveryFrameReadsTheLastFrameAsDrawn) {
    PhaseProbe probe;
    harness.runtime().loop().AddSystem(probe);
    harness.RunFrames(3);
    // All three draws came from the frames; the read adds none.
    harness.Pixel(0, 0);
    EXPECT_EQ(probe.draws, 3);
    // The probe is local and the harness outlives it, so it must leave the loop before the test
    // ends.
    harness.runtime().loop().RemoveSystem(probe);
}

} // namespace
