// The world's rules: wake on add, start before the first update, inactive objects run no
// hooks, destroy at the end of the frame with handles reading empty, scene loads keep
// the survivors, and a throwing hook does not stop the frame.
#include "engine/scene/World.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

class Probe : public Engine::Component {
public:
    explicit Probe(std::string tag = "probe", bool throwInUpdate = false)
        : tag_(std::move(tag)), throwInUpdate_(throwInUpdate) {}

protected:
    void Awake() override { g_events.push_back(tag_ + ".Awake"); }
    void Start() override { g_events.push_back(tag_ + ".Start"); }
    void Update() override {
        g_events.push_back(tag_ + ".Update");
        if (throwInUpdate_) throw std::runtime_error("boom");
    }
    void OnDestroy() override { g_events.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
    bool throwInUpdate_;
};

class WorldTest : public Testing::EngineTest {
protected:
    WorldTest() { g_events.clear(); }
    Engine::World& world = Engine::World::Current();
};

using Events = std::vector<std::string>;

TEST_F(WorldTest, WakesOnAddAndStartsOnceBeforeTheFirstUpdate) {
    world.CreateObject("a").AddComponent<Probe>("a");
    EXPECT_EQ(g_events, Events{"a.Awake"});
    RunFrames(2);
    EXPECT_EQ(g_events, (Events{"a.Awake", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(WorldTest, InactiveObjectsRunNoHooksUntilActivated) {
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child");
    child.SetParent(&parent);
    parent.SetActive(false);
    child.AddComponent<Probe>("c");
    RunFrames(2);
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(g_events, Events{"c.Awake"});
    RunFrames(1);
    EXPECT_EQ(g_events, (Events{"c.Awake", "c.Start", "c.Update"}));
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadEmpty) {
    auto& object = world.CreateObject("doomed");
    auto& probe = object.AddComponent<Probe>("d");
    Engine::Ref<Engine::GameObject> objectRef = object.ref();
    Engine::Ref<Probe> probeRef = probe.RefTo<Probe>();
    RunFrames(1);

    world.Destroy(object);
    EXPECT_TRUE(objectRef);  // still there for the rest of this frame
    EXPECT_TRUE(object.destroyRequested());
    world.ApplyDestroys();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(g_events.back(), "d.OnDestroy");
    EXPECT_TRUE(world.activeScene().roots().empty());
    RunFrames(1);
    EXPECT_EQ(g_events.back(), "d.OnDestroy");
}

TEST_F(WorldTest, DestroyingAParentTakesItsChildrenAndAComponentAloneLeavesTheObject) {
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child");
    child.SetParent(&parent);
    child.AddComponent<Probe>("child");
    auto& keep = world.CreateObject("keep");
    auto& lone = keep.AddComponent<Probe>("lone");
    auto childRef = child.ref();

    world.Destroy(parent);
    world.Destroy(lone);
    RunFrames(1);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(keep.GetComponent<Probe>(), nullptr);
    EXPECT_FALSE(keep.destroyed());
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
}

TEST_F(WorldTest, SceneLoadReplacesTheSceneAndKeepsTheSurvivors) {
    world.RegisterScene("Next", [](Engine::World& w) { w.CreateObject("fresh").AddComponent<Probe>("fresh"); });
    auto& survivor = world.CreateObject("survivor");
    survivor.AddComponent<Probe>("s");
    world.DontDestroyOnLoad(survivor);
    auto goneRef = world.CreateObject("gone").ref();

    world.LoadScene("Next");
    EXPECT_TRUE(goneRef);  // the load waits for the end of the frame
    RunFrames(1);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(world.activeScene().name(), "Next");
    EXPECT_FALSE(survivor.destroyed());
    ASSERT_EQ(world.activeScene().roots().size(), 1u);
    EXPECT_EQ(world.activeScene().roots()[0]->name(), "fresh");
    EXPECT_NE(world.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(WorldTest, UnknownSceneIsReportedAndTheSceneStays) {
    Testing::ConsoleCapture console;
    world.CreateObject("here");
    world.LoadScene("Nowhere");
    RunFrames(1);
    EXPECT_TRUE(console.Contains("no scene named 'Nowhere'"));
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
}

TEST_F(WorldTest, AThrowingHookIsReportedWithItsObjectAndTheFrameGoesOn) {
    Testing::ConsoleCapture console;
    world.CreateObject("faulty").AddComponent<Probe>("f", true);
    world.CreateObject("healthy").AddComponent<Probe>("h");
    RunFrames(2);
    EXPECT_TRUE(console.Contains("Update of 'faulty' failed: boom"));
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "h.Update"), 2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "f.Update"), 2);
}

TEST_F(WorldTest, FindSkipsInactiveObjectsAndReparentingRefusesCycles) {
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    b.AddComponent<Probe>("b");
    b.SetParent(&a);
    EXPECT_EQ(a.GetComponentInChildren<Probe>(), b.GetComponent<Probe>());
    a.SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);

    Testing::ConsoleCapture console;
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(console.Contains("descendant"));
}

} // namespace
