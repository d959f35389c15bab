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

// Logs hook calls in this shared list and compares the order with the world's rules for waking,
// starting, updating and destroying. Probe writes "tag.Hook" entries, the fixture empties the list
// before each test, and RunFrames moves the world on, including the destroys and scene loads that
// wait for a frame's end. A second group of tests looks components up by type, base class or
// interface and holds the answers against expected lists or dynamic_cast. Comparing whole lists
// also catches calls that should not have happened.
std::vector<std::string> g_events;

class Probe : public Engine::Component {
public:
    // The flag makes Update throw, for the test that a failing hook does not end the frame.
    explicit Probe(std::string tag = "probe", bool throwInUpdate = false)
        : tag_(std::move(tag)), throwInUpdate_(throwInUpdate) {}

protected:
    void Awake() override { g_events.push_back(tag_ + ".Awake"); }
    void Start() override { g_events.push_back(tag_ + ".Start"); }
    void Update() override {
        // Logged before the throw, so a failing Update still counts as called.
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
    // The log is global and outlives a test, so entries from an earlier one in the same process
    // would spoil the comparisons.
    WorldTest() { g_events.clear(); }
    Engine::World& world = Engine::World::Current();
};

using Events = std::vector<std::string>;

TEST_F(WorldTest, WakesOnAddAndStartsOnceBeforeTheFirstUpdate) {
    world.CreateObject("a").AddComponent<Probe>("a");
    // Awake has run inside AddComponent, before there was a frame.
    EXPECT_EQ(g_events, Events{"a.Awake"});
    RunFrames(2);
    // Two frames give one Start and two Updates, with Start ahead of the first Update.
    EXPECT_EQ(g_events, (Events{"a.Awake", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(WorldTest, ComponentsStillStartAfterOthersWentOrWereShelvedUnstarted) {
    // One that woke and went before its first frame, one that woke and was put away.
    auto& gone = world.CreateObject("gone");
    gone.AddComponent<Probe>("g");
    // Destroyed before its first frame: it gets OnDestroy in that frame but no Start or Update.
    world.Destroy(gone);
    auto& shelved = world.CreateObject("shelved");
    shelved.AddComponent<Probe>("s");
    // Put away after Awake and before Start; the world must still remember to start it when it
    // comes back.
    shelved.SetActive(false);
    RunFrames(1);
    world.CreateObject("late").AddComponent<Probe>("l");
    RunFrames(1);
    // The next frame starts it without a second Awake, and it updates ahead of the younger "l".
    shelved.SetActive(true);
    RunFrames(1);
    // Clear logs no OnDestroy here: the expected list goes from the last "l.Update" straight to
    // "a.Awake".
    world.Clear();
    world.CreateObject("after").AddComponent<Probe>("a");
    RunFrames(1);
    EXPECT_EQ(g_events, (Events{"g.Awake", "s.Awake", "g.OnDestroy", "l.Awake", "l.Start", "l.Update", "s.Start",
                                "s.Update", "l.Update", "a.Awake", "a.Start", "a.Update"}));
}

TEST_F(WorldTest, AComponentSetAsideUnstartedStartsWhenMovedUnderAnActiveParent) {
    auto& hidden = world.CreateObject("hidden");
    auto& shown = world.CreateObject("shown");
    auto& child = world.CreateObject("child");
    child.AddComponent<Probe>("c");
    child.SetParent(&hidden);
    // The child's own flag stays on; it is shelved through its parent, so two frames bring no
    // Start.
    hidden.SetActive(false);
    RunFrames(2);
    EXPECT_EQ(g_events, Events{"c.Awake"});
    // No SetActive is called on the child: the move alone makes it active, and that has to be
    // enough to bring its Start.
    child.SetParent(&shown);
    RunFrames(1);
    EXPECT_EQ(g_events, (Events{"c.Awake", "c.Start", "c.Update"}));
}

TEST_F(WorldTest, InactiveObjectsRunNoHooksUntilActivated) {
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child");
    child.SetParent(&parent);
    // Switched off before the component is added, so Awake is held back as well.
    parent.SetActive(false);
    child.AddComponent<Probe>("c");
    RunFrames(2);
    EXPECT_TRUE(g_events.empty());
    // The object's own flag and the state that results from its parents are separate: the first is
    // still true.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    // Activation wakes the component at once, while Start waits for the next frame.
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
    // Does the end-of-frame step by hand, without a frame's updates. After it the test asks the
    // handles and no longer touches the object itself.
    world.ApplyDestroys();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(g_events.back(), "d.OnDestroy");
    EXPECT_TRUE(world.activeScene().roots().empty());
    RunFrames(1);
    // Still the last entry after another frame, so no Update follows the destroy.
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
    // This destroys a component, not an object, so "keep" must stay and be the one root left.
    world.Destroy(lone);
    RunFrames(1);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(keep.GetComponent<Probe>(), nullptr);
    EXPECT_FALSE(keep.destroyed());
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
}

TEST_F(WorldTest, SceneLoadReplacesTheSceneAndKeepsTheSurvivors) {
    // The function is the scene's builder; it fills the world when the scene is loaded.
    world.RegisterScene("Next", [](Engine::World& w) { w.CreateObject("fresh").AddComponent<Probe>("fresh"); });
    auto& survivor = world.CreateObject("survivor");
    survivor.AddComponent<Probe>("s");
    // Without this the survivor would go with the old scene, as "gone" does.
    world.DontDestroyOnLoad(survivor);
    auto goneRef = world.CreateObject("gone").ref();

    world.LoadScene("Next");
    EXPECT_TRUE(goneRef);  // the load waits for the end of the frame
    RunFrames(1);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(world.activeScene().name(), "Next");
    EXPECT_FALSE(survivor.destroyed());
    // Stops the test if the list has another size, since the next line reads its first entry. The
    // survivor is not among the active scene's roots.
    ASSERT_EQ(world.activeScene().roots().size(), 1u);
    EXPECT_EQ(world.activeScene().roots()[0]->name(), "fresh");
    EXPECT_NE(world.FindObjectOfType<Probe>(), nullptr);
    // Lookup by type reaches further than the active scene: the survivor's probe and the fresh
    // one.
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(WorldTest, UnknownSceneIsReportedAndTheSceneStays) {
    Testing::ConsoleCapture console;
    world.CreateObject("here");
    world.LoadScene("Nowhere");
    RunFrames(1);
    EXPECT_TRUE(console.Contains("no scene named 'Nowhere'"));
    // The old scene may be torn down only once the new name is known, or this root would be lost
    // to a mistyped name.
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
}

TEST_F(WorldTest, AThrowingHookIsReportedWithItsObjectAndTheFrameGoesOn) {
    Testing::ConsoleCapture console;
    // Created before the healthy one, so its throw comes first and would cut off the other's
    // Update if it were not caught.
    world.CreateObject("faulty").AddComponent<Probe>("f", true);
    world.CreateObject("healthy").AddComponent<Probe>("h");
    RunFrames(2);
    EXPECT_TRUE(console.Contains("Update of 'faulty' failed: boom"));
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "h.Update"), 2);
    // The faulty component is called again in the second frame: a throw does not switch it off.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "f.Update"), 2);
}

TEST_F(WorldTest, FindSkipsInactiveObjectsAndReparentingRefusesCycles) {
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    b.AddComponent<Probe>("b");
    b.SetParent(&a);
    EXPECT_EQ(a.GetComponentInChildren<Probe>(), b.GetComponent<Probe>());
    a.SetActive(false);
    // "b" is inactive through its parent, which is enough to hide it from the search.
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);

    Testing::ConsoleCapture console;
    // Would make "a" a child of its own child. The call must leave both parent links as they were
    // and report it on the console.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(console.Contains("descendant"));
}

} // namespace

namespace {

// Base of a small family, so that a lookup by a base type has to find components of the derived
// types.
class Shape : public Engine::Component {};
class Round : public Shape {};
class Square : public Shape {};
// An interface apart from Component: a component that has it is reached by a cast across its
// bases.
class Labelled {
public:
    virtual ~Labelled() = default;
};
// Labelled is the second base, so its address within the object is not that of the component.
class Badge : public Engine::Component, public Labelled {};
// The interface further in: another offset from the component than in Badge.
class Sized {
public:
    virtual ~Sized() = default;
    // Takes up room ahead of Labelled in WideBadge, which moves that base further in.
    double size[4] = {};
};
// The order of the bases matters: Sized has to come before Labelled to push it along.
class WideBadge : public Engine::Component, public Sized, public Labelled {};

// Each number makes a distinct component type, a cheap way to get many of them.
template <int N>
class Kind : public Engine::Component {};

TEST_F(WorldTest, LooksUpComponentsByTypeOldestFirstAsTheyComeGoAndChangeActivity) {
    auto& first = world.CreateObject("first").AddComponent<Round>();
    auto& second = world.CreateObject("second").AddComponent<Square>();
    using Shapes = std::vector<Shape*>;
    // The first question about Shape; the components added below must find their way into the
    // answer that follows.
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), (Shapes{&first, &second}));
    // Added after the type's list was made, and under a parent.
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child");
    child.SetParent(&parent);
    auto& third = child.AddComponent<Round>();
    auto& badge = world.CreateObject("badge").AddComponent<Badge>();
    // The badge is no Shape and is left out; the third is found although it sits under a parent.
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), (Shapes{&first, &second, &third}));
    EXPECT_EQ(world.FindObjectsOfType<Round>(), (std::vector<Round*>{&first, &third}));
    EXPECT_EQ(world.FindObjectsOfType<Labelled>(), std::vector<Labelled*>{&badge});

    parent.SetActive(false);
    first.gameObject().SetActive(false);
    // One is off by itself and the other through its parent, which leaves the second.
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), Shapes{&second});
    EXPECT_EQ(world.FindObjectOfType<Shape>(), &second);
    parent.SetActive(true);
    first.gameObject().SetActive(true);
    // The oldest is first again after coming back, so the order follows age and not the latest
    // activation.
    EXPECT_EQ(world.FindObjectOfType<Shape>(), &first);

    world.Destroy(first);
    world.Destroy(parent);
    world.ApplyDestroys();
    // The third went with its parent, so no pointer to it may remain in the answer.
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), Shapes{&second});
    world.Clear();
    // Clearing the world has to empty the lists too, or this would return a pointer to a component
    // that is gone.
    EXPECT_EQ(world.FindObjectOfType<Shape>(), nullptr);
    auto& fresh = world.CreateObject("fresh").AddComponent<Square>();
    EXPECT_EQ(world.FindObjectsOfType<Shape>(), Shapes{&fresh});
}

// The fold over the comma asks for the kinds one by one from left to right and drops the results;
// it is the asking that counts.
template <int... N>
void AskForKinds(Engine::World& world, std::integer_sequence<int, N...>) {
    (world.FindObjectsOfType<Kind<N>>(), ...);
}

TEST_F(WorldTest, AsAnswersAsDynamicCastDoesForEveryComponentAndType) {
    // A world of its own, whose lists outnumber the bits that mark them.
    Engine::World own;
    // Asks for Kind<0> to Kind<69> while the world is empty, so Kind<3> is among the first lists
    // and Kind<69> is the seventieth. Shape, Round and Labelled are asked for later still.
    AskForKinds(own, std::make_integer_sequence<int, 70>{});
    auto& object = own.CreateObject("object");
    // Held as base pointers, so the real type has to be found at run time.
    std::vector<Engine::Component*> components{&object.AddComponent<Round>(), &object.AddComponent<Square>(),
                                               &object.AddComponent<Badge>(), &object.AddComponent<Kind<3>>(),
                                               &object.AddComponent<Kind<69>>()};
    for (Engine::Component* component : components) {
        SCOPED_TRACE(typeid(*component).name());
        // Null answers count as well: for the Square, Shape gives a pointer and the Round below
        // gives null in both.
        EXPECT_EQ(own.As<Shape>(*component), dynamic_cast<Shape*>(component));
        EXPECT_EQ(own.As<Round>(*component), dynamic_cast<Round*>(component));
        EXPECT_EQ(own.As<Labelled>(*component), dynamic_cast<Labelled*>(component));
        EXPECT_EQ(own.As<Kind<3>>(*component), dynamic_cast<Kind<3>*>(component));
        EXPECT_EQ(own.As<Kind<69>>(*component), dynamic_cast<Kind<69>*>(component));
    }
    // The list made while the world was empty has taken in the component added later.
    EXPECT_EQ(own.FindObjectsOfType<Kind<69>>().size(), 1u);
}

TEST_F(WorldTest, AnInterfaceIsFoundWhereEachTypeHoldsItEveryTimeItIsAskedFor) {
    auto& object = world.CreateObject("object");
    // Two types hold Labelled at different places and Round lacks it. WideBadge comes twice, with
    // others between, so an answer kept for one type must not be used for another.
    std::vector<Engine::Component*> components{&object.AddComponent<Badge>(), &object.AddComponent<WideBadge>(),
                                               &object.AddComponent<Round>(), &object.AddComponent<WideBadge>()};
    // The second pass repeats the questions, so an answer remembered from the first has to be as
    // right as a new one.
    for (int ask = 0; ask < 2; ++ask)
        for (Engine::Component* component : components) {
            SCOPED_TRACE(typeid(*component).name());
            EXPECT_EQ(world.As<Labelled>(*component), dynamic_cast<Labelled*>(component)) << "ask " << ask;
        }
    // Compares raw addresses through void pointers, to show that the interface really lies
    // elsewhere in the object and the test is not passing on equal addresses.
    EXPECT_NE(static_cast<void*>(world.As<Labelled>(*components[1])), static_cast<void*>(components[1]));
}

// Hooks met through a base: an Update that calls the empty one of Component (as a scene's
// does through its base), and one inherited from a base class.
class CallsBase : public Engine::Component {
protected:
    void Update() override {
        g_events.push_back("base.Update");
        // The base hook does nothing, and calling it must not keep this type from being updated.
        Component::Update();
    }
};
// Has no Update of its own, so the world must notice the one it inherits.
class Inherits : public CallsBase {};
// Has no hooks at all; it shows that such a component adds nothing to the log and makes no GUI
// work.
class Silent : public Engine::Component {};
class GuiPanel : public Engine::Component {
public:
    // Read by WantsGui, so a test can turn the wish for a GUI off without deactivating the object.
    bool shown = true;

protected:
    void OnGUI() override { g_events.push_back("panel.OnGUI"); }
    bool WantsGui() const override { return shown; }
};

TEST_F(WorldTest, UpdatesReachEveryTypeWithTheHookHoweverItIsReached) {
    world.CreateObject("silent").AddComponent<Silent>();
    world.CreateObject("base").AddComponent<CallsBase>();
    world.CreateObject("inherits").AddComponent<Inherits>();
    RunFrames(1);
    // One entry from the base type and one from the type that inherits it.
    EXPECT_EQ(g_events, (Events{"base.Update", "base.Update"}));
}

TEST_F(WorldTest, TheGuiHasWorkOnlyWhileARunningComponentWantsIt) {
    world.CreateObject("silent").AddComponent<Silent>();
    RunFrames(1);
    EXPECT_FALSE(world.HasGuiWork());
    auto& object = world.CreateObject("panel");
    auto& panel = object.AddComponent<GuiPanel>();
    // The panel is awake and wants the GUI, but counts only once a frame has started it.
    EXPECT_FALSE(world.HasGuiWork()) << "not started yet";
    RunFrames(1);
    EXPECT_TRUE(world.HasGuiWork());
    EXPECT_EQ(g_events, Events{"panel.OnGUI"}) << "the frame's GUI pass called it";
    panel.shown = false;
    // The wish is asked for afresh: the answer changes at once, with no frame in between.
    EXPECT_FALSE(world.HasGuiWork());
    panel.shown = true;
    // The wish is back on, so the object being inactive is what makes the last answer false.
    object.SetActive(false);
    EXPECT_FALSE(world.HasGuiWork());
}

} // namespace
