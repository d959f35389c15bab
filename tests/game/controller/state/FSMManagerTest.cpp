// Actor states: registration, the switch order with its log lines, nested switches.
#include "game/controller/state/FSMManager.h"

#include "engine/core/Application.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Probe {

// Drives the shared FSMManager with states that append their name and hook to g_calls, so a test
// can compare the exact order of calls. Before each test body the fixture empties that vector,
// turns logging on and registers new state objects under three keys. The tests then switch one
// actor between keys and read the recorded calls, the console lines and the actor's state pointer.
// The manager and the development-build flag are shared between tests, so the fixture sets logging
// at the start and puts the flag back at the end.
std::vector<std::string> g_calls;

// Builds its entries from stateName(), so one body serves the three subclasses; the expectations
// need that text to equal the key used at registration.
class Recording : public Client::Framework::Actor::BaseFSM {
public:
    void OnStart(Client::Framework::Actor::Base3DActor&) override { g_calls.push_back(stateName() + ".OnStart"); }
    void OnDestroy(Client::Framework::Actor::Base3DActor&) override { g_calls.push_back(stateName() + ".OnDestroy"); }
};
class CatIdle : public Recording {};
class CatMove : public Recording {};
class CatEatEnd : public Recording {
public:
    // Switches state from inside its own start, which is how the tests get a ChangeState nested in
    // another one.
    void OnStart(Client::Framework::Actor::Base3DActor& self) override;
};

} // namespace Probe

namespace {

using Client::Framework::Actor::Base3DActor;
using Client::Game::Controller::State::FSMManager;

class FSMManagerTest : public Testing::EngineTest {
protected:
    FSMManagerTest() {
        Probe::g_calls.clear();
        manager.logging = true;
        // Adding under a key that is already there replaces the object, so a test gets its own
        // states even though the manager is shared.
        manager.AddState("CatIdle", std::make_shared<Probe::CatIdle>());
        manager.AddState("CatMove", std::make_shared<Probe::CatMove>());
        manager.AddState("CatEatEnd", std::make_shared<Probe::CatEatEnd>());
    }
    // The flag is global and one test turns it off; without this the later tests that expect log
    // lines could find none.
    ~FSMManagerTest() override { Engine::Application::SetDevelopmentBuild(true); }

    // Member initialisers run before the constructor body, so the reference is bound by the time
    // the body registers states.
    FSMManager& manager = FSMManager::Instance();
    Base3DActor& actor = Engine::World::Current().CreateObject("Cat").AddComponent<Base3DActor>();
};

} // namespace

// Records its own start first, so that entry stands ahead of the nested calls. The nested
// ChangeState finishes before this hook returns, so the outer one must not set the actor's state
// afterwards.
void Probe::CatEatEnd::OnStart(Client::Framework::Actor::Base3DActor& self) {
    Recording::OnStart(self);
    FSMManager::Instance().ChangeState(self, "CatIdle");
}

namespace {

TEST_F(FSMManagerTest, SwitchEndsTheOldStateThenStartsTheNewOneAndLogsBoth) {
    manager.ChangeState(actor, "CatIdle");
    // Capture starts after the first switch, so just the two lines of the second one are counted,
    // while g_calls still holds all three entries.
    Testing::ConsoleCapture console;
    manager.ChangeState(actor, "CatMove");
    EXPECT_EQ(Probe::g_calls, (std::vector<std::string>{"CatIdle.OnStart", "CatIdle.OnDestroy", "CatMove.OnStart"}));
    ASSERT_EQ(console.lines().size(), 2u);
    const std::string id = std::to_string(actor.uniqId);
    EXPECT_EQ(console.lines()[0].second, "[" + id + "] CatIdle.OnDestroy");
    EXPECT_EQ(console.lines()[1].second, "[" + id + "] CatMove.OnStart");
    EXPECT_EQ(actor.state->stateName(), "CatMove");
}

TEST_F(FSMManagerTest, AStartThatSwitchesAgainLeavesTheSecondState) {
    manager.ChangeState(actor, "CatMove");
    Probe::g_calls.clear();
    manager.ChangeState(actor, "CatEatEnd");
    EXPECT_EQ(Probe::g_calls, (std::vector<std::string>{"CatMove.OnDestroy", "CatEatEnd.OnStart",
                                                         "CatEatEnd.OnDestroy", "CatIdle.OnStart"}));
    // Compares pointers: had the outer switch stored its state after calling OnStart, CatEatEnd
    // would be here instead.
    EXPECT_EQ(actor.state, manager.GetState("CatIdle"));
}

// An equal key is no shortcut: the same object gets OnDestroy and then OnStart again.
TEST_F(FSMManagerTest, SwitchingToTheSameStateRestartsIt) {
    manager.ChangeState(actor, "CatIdle");
    manager.ChangeState(actor, "CatIdle");
    EXPECT_EQ(Probe::g_calls, (std::vector<std::string>{"CatIdle.OnStart", "CatIdle.OnDestroy", "CatIdle.OnStart"}));
}

TEST_F(FSMManagerTest, RegistryKeysAndSilentSwitches) {
    auto second = std::make_shared<Probe::CatIdle>();
    manager.AddState("CatIdle", second);
    EXPECT_EQ(manager.GetState("CatIdle"), second.get());
    // An empty key is not registered, so IsState stays false for it.
    manager.AddState("", std::make_shared<Probe::CatMove>());
    EXPECT_FALSE(manager.IsState(""));
    EXPECT_TRUE(manager.IsState("CatMove"));
    EXPECT_FALSE(manager.IsState("CatSleep"));

    Testing::ConsoleCapture console;
    // Either condition alone silences the log: first logging is off in a development build, then
    // logging is on outside one.
    manager.logging = false;
    manager.ChangeState(actor, "CatMove");
    manager.logging = true;
    Engine::Application::SetDevelopmentBuild(false);
    manager.ChangeState(actor, "CatIdle");
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(FSMManagerTest, AnUnknownKeyLeavesTheActorWithoutAState) {
    manager.ChangeState(actor, "CatIdle");
    // The lookup fails, yet the switch still clears the old state instead of keeping it.
    manager.ChangeState(actor, "Nowhere");
    EXPECT_EQ(actor.state, nullptr);
    actor.OnUpdate();  // no state: nothing to run
    manager.ChangeState(actor, "CatMove");
    EXPECT_EQ(Probe::g_calls.back(), "CatMove.OnStart");
}

TEST_F(FSMManagerTest, ActorIdsCountUpAndTheBaseHooksBehave) {
    auto& second = Engine::World::Current().CreateObject("Cat2").AddComponent<Base3DActor>();
    // Holds only because no other actor is created between the fixture's actor and this one.
    EXPECT_EQ(second.uniqId, actor.uniqId + 1);
    auto& root = Engine::World::Current().CreateObject("CharaRoot");
    // Asked for before Initialize, to show that initialising clears an earlier destroy request.
    actor.SelfDestroyRequest(true);
    actor.Initialize(nullptr, &root.transform());
    EXPECT_FALSE(actor.IsDestory());
    EXPECT_EQ(actor.gameObject().parent(), &root);
    EXPECT_EQ(actor.GetPosition(), (Engine::Vector3{0, 0, 0}));
    actor.SetScale({2, 3, 4});
    actor.SetFlip(true);
    EXPECT_EQ(actor.gameObject().transform().localScale(), (Engine::Vector3{-2, 3, 4}));
    // The flip is kept apart from the scale and applied again as the sign of x, so the new scale
    // of 1 gives -1.
    actor.SetScale({1, 1, 1});
    EXPECT_EQ(actor.gameObject().transform().localScale(), (Engine::Vector3{-1, 1, 1}));
}

} // namespace
