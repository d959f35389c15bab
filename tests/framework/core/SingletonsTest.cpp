// The singleton bases: creation and its log lines, adoption of a placed instance,
// scene singletons renewed per scene, game singletons kept.
#include "framework/core/Singletons.h"

#include "engine/core/Application.h"
#include "framework/debug/DebugLogWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Probe {

// Two probe singletons record what their bases do to them: how often the wake hook or Initialize
// ran, and what Instance returned from inside the hook. The tests then load scenes and compare
// addresses, counters and console lines to tell a kept object from a new one. The log window is
// tested on its own for its line limit and visibility.
class GameManager : public Client::Framework::GameSingleton<GameManager> {
public:
    int wakes = 0;
    GameManager* seenInAwake = nullptr;

protected:
    void Awake() override {
        ++wakes;
        // Asking for the instance while it is still waking must find this very object; creating
        // another one here would wake that one as well, and so on.
        seenInAwake = &Instance();
    }
};

class SceneManagerProbe : public Client::Framework::SceneSingleton<SceneManagerProbe> {
public:
    int initialized = 0;
    void Initialize() override {
        SceneSingleton::Initialize();
        ++initialized;
    }
};

} // namespace Probe

namespace {

using Client::Framework::Debugging::DebugLogWindow;

class SingletonsTest : public Testing::EngineTest {
protected:
    Engine::World& world = Engine::World::Current();
};

TEST_F(SingletonsTest, GameSingletonIsCreatedOnceLoggedAndSurvivesSceneLoads) {
    Testing::ConsoleCapture console;
    auto& manager = Probe::GameManager::Instance();
    EXPECT_TRUE(console.Contains("create SingletonBehaviour<Probe.GameManager>"));
    // The missing space between type name and text is part of the logged line, so the match has to
    // keep it.
    EXPECT_TRUE(console.Contains("Probe.GameManageris nothing"));
    EXPECT_EQ(manager.gameObject().name(), "GameManager");
    EXPECT_EQ(manager.seenInAwake, &manager);  // the getter inside the wake hook agrees
    EXPECT_EQ(manager.wakes, 1);

    world.RegisterScene("Next", [](Engine::World&) {});
    world.LoadScene("Next");
    RunFrames(1);
    EXPECT_EQ(&Probe::GameManager::Instance(), &manager);
}

TEST_F(SingletonsTest, APlacedInstanceIsAdopted) {
    // The capture starts after the object is placed, so the console holds just what Instance
    // writes. Adoption also moves the object to the persistent scene, where a scene load does not
    // remove it.
    auto& placed = world.CreateObject("Placed").AddComponent<Probe::GameManager>();
    Testing::ConsoleCapture console;
    EXPECT_EQ(&Probe::GameManager::Instance(), &placed);
    EXPECT_FALSE(console.Contains("is nothing"));
    EXPECT_EQ(placed.gameObject().scene(), &world.persistentScene());
}

TEST_F(SingletonsTest, SceneSingletonIsRenewedAndInitializedInEachScene) {
    auto& first = Probe::SceneManagerProbe::Instance();
    EXPECT_EQ(first.initialized, 1);
    EXPECT_EQ(&Probe::SceneManagerProbe::Instance(), &first);
    // A second request in the same scene must not initialize again, which would make this 2.
    EXPECT_EQ(first.initialized, 1);

    world.RegisterScene("Next", [](Engine::World&) {});
    world.LoadScene("Next");
    RunFrames(1);
    Testing::ConsoleCapture console;
    // The first reference belongs to the old scene and must not be used after the load. Addresses
    // are not compared, since freed memory may be reused; the fresh count and the creation line
    // show the renewal.
    auto& second = Probe::SceneManagerProbe::Instance();
    EXPECT_EQ(second.initialized, 1);
    EXPECT_TRUE(console.Contains("create SingletonBehaviour<Probe.SceneManagerProbe>"));
    EXPECT_TRUE(console.Contains("SceneManagerProbe is Initialized"));
}

TEST_F(SingletonsTest, LogWindowKeepsTheLast35Lines) {
    auto& window = DebugLogWindow::Instance();
    for (int i = 1; i <= 36; ++i) window.Log("line " + std::to_string(i));
    ASSERT_EQ(window.lines().size(), 35u);
    EXPECT_EQ(window.lines().front(), "line 2");
    EXPECT_EQ(window.lines().back(), "line 36");
    EXPECT_FALSE(window.activeSelf());
    window.SetActive(true);
    EXPECT_TRUE(window.activeSelf());
    EXPECT_TRUE(window.gameObject().activeSelf());
}

} // namespace
