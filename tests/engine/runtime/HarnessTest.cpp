// The headless harness drives the real loop: systems in order, the clock in step with the
// frames, injected input, objects by path, and the drawn picture.
#include "engine/runtime/Harness.h"

#include "engine/camera/Camera.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Engine;

class ClickCounter : public Component {
public:
    int clicks = 0;

protected:
    void Update() override {
        if (Input::Main().GetMouseButtonUp(0)) ++clicks;
    }
};

class Faulty : public Component {
protected:
    void Update() override { throw std::runtime_error("broken"); }
};

class HarnessTest : public Testing::EngineTest {
protected:
    HarnessTest() {
        auto& cameraObject = harness.world().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetLocalPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<Camera>();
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
    Color centre = harness.Pixel(320, 568);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    Color corner = harness.Pixel(5, 5);
    EXPECT_LT(corner.r, 0.1f);
    EXPECT_EQ(harness.Pixel(-1, 0), Color::Clear());

    Testing::TempDir dir;
    EXPECT_TRUE(harness.Capture(dir / "frame.png"));
    EXPECT_TRUE(std::filesystem::file_size(dir / "frame.png") > 0);
}

TEST_F(HarnessTest, FramesMoveTheClockAndTweensInStep) {
    auto* pet = harness.Find("Field/Pet");
    ASSERT_NE(pet, nullptr);
    TweenManager::Shared().MoveLocal(*pet, {0, 3, 0}, 1.0f);
    harness.RunSeconds(1.0f);
    EXPECT_NEAR(pet->transform().localPosition().y, 3.0f, 1e-3f);
    EXPECT_EQ(Clock::Main().UnixSeconds(), kStartTime + 1);
}

TEST_F(HarnessTest, InjectedTapsReachTheUpdatesAndObjectsAreFoundByTheirPathsEnd) {
    auto& counter = harness.world().CreateObject("Counter").AddComponent<ClickCounter>();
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
    EXPECT_GT(harness.Pixel(320, 568).r, 0.9f);
}

} // namespace
