// The start-up: the one-time initialisation and the boot scene's single request for the
// main scene.
#include "game/scene/BootScene.h"

#include "framework/boot/Boot.h"
#include "framework/scene/SceneManager.h"

#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Boot;

// The boot scene runs for real here, while the main scene is replaced by a stub that counts its
// loads, so the tests can tell one request from two.
class BootSceneTest : public Testing::EngineTest {
protected:
    BootSceneTest() {
        harness.world().RegisterScene("BootScene", [](Engine::World& world) {
            world.CreateObject("BootScene").AddComponent<Client::Game::Scene::BootScene>();
        });
        harness.world().RegisterScene("MainScene", [this](Engine::World&) { ++mainLoads; });
    }

    Engine::Harness harness;
    int mainLoads = 0;
};

TEST_F(BootSceneTest, OnlyTheFirstInitialisationRunsAndCallsItsFunction) {
    int calls = 0;
    Boot::Instance().Initialize([&] { ++calls; });
    Boot::Instance().Initialize([&] { calls += 10; });
    // A second function that ran as well would leave 11 here, since it adds 10.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Boot::Instance().isInitialized);
    EXPECT_NE(harness.world().FindObjectOfType<Client::Framework::Scene::SceneManager>(), nullptr);
    // Without this reset the next call would return early as a repeat, and the empty function
    // would not be reached.
    Boot::ResetProcess();
    Boot::Instance().Initialize(nullptr);  // an empty function is skipped
    EXPECT_TRUE(Boot::Instance().isInitialized);
}

TEST_F(BootSceneTest, TheMainSceneFollowsOnceAfterASecondAndItsFade) {
    harness.world().LoadScene("BootScene");
    harness.RunSeconds(0.9f);
    EXPECT_EQ(mainLoads, 0);
    // 1.7 s have run by now, past the 1.5 s that the wait and the fade need together.
    harness.RunSeconds(0.8f);  // the second, then the half-second fade out
    EXPECT_EQ(mainLoads, 1);
    harness.RunSeconds(3.0f);
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(BootSceneTest, AFrameLongerThanASecondAsksAtOnceAndOnce) {
    harness.world().LoadScene("BootScene");
    harness.RunFrames(1);  // the load
    // One frame of 1.5 s steps over the whole wait at once. The second run afterwards leaves time
    // for the fade, and for a repeated request to show up in the count.
    harness.runtime().RunFrames(1, 1.5f);
    harness.RunSeconds(1.0f);
    EXPECT_EQ(mainLoads, 1);
}

} // namespace
