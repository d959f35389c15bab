// The acorn switches state through whichever machine the scene names, with no game type in
// sight; with none named, the switch fails loudly instead of doing nothing.
#include "framework/actor/FoodActor.h"
#include "framework/actor/IActorStateMachine.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Client::Framework::Actor::Base3DActor;
using Client::Framework::Actor::FoodActor;
using Client::Framework::Actor::IActorStateMachine;

// Notes every switch it is asked for.
class NotingMachine : public IActorStateMachine {
public:
    void ChangeState(Base3DActor& actor, const std::string& key) override {
        // Joins the actor's id and the key, for example "7:FoodIdle", so one comparison checks who
        // switched, to what, and in which order.
        switches.push_back(std::to_string(actor.uniqId) + ":" + key);
    }
    std::vector<std::string> switches;
};

// The way from the finder, which captures nothing, to the machine of the running test.
NotingMachine* g_machine = nullptr;

class ActorStateMachineTest : public Testing::EngineTest {
protected:
    // The finder is static and outlives the test, so the old one is saved before it is replaced.
    ActorStateMachineTest() : saved(IActorStateMachine::sceneFinder) {
        g_machine = &machine;
        IActorStateMachine::sceneFinder = []() -> IActorStateMachine& { return *g_machine; };
    }
    ~ActorStateMachineTest() override {
        // Put back even after the test that clears the finder, so later tests find it as it was.
        IActorStateMachine::sceneFinder = saved;
        g_machine = nullptr;
    }

    FoodActor& Acorn() { return Engine::World::Current().CreateObject("Acorn").AddComponent<FoodActor>(); }

    IActorStateMachine::Finder saved;
    NotingMachine machine;
};

TEST_F(ActorStateMachineTest, TheAcornSwitchesThroughTheNamedMachineByTheEnumeratorsName) {
    FoodActor& acorn = Acorn();
    const std::string id = std::to_string(acorn.uniqId);
    acorn.Initialize(nullptr);
    acorn.ChangeState(FoodActor::State::FoodThrow);
    acorn.ChangeState(FoodActor::State::FoodIdle);
    // Three switches for two calls: Initialize itself makes the first one, to FoodIdle.
    EXPECT_EQ(machine.switches, (std::vector<std::string>{id + ":FoodIdle", id + ":FoodThrow", id + ":FoodIdle"}));
    EXPECT_EQ(acorn.model, nullptr) << "an acorn carries no record";
}

TEST_F(ActorStateMachineTest, WithNoMachineNamedASwitchThrowsForTheFrameLoopToReport) {
    // Undoes what the fixture has just set up; its destructor restores the finder afterwards.
    IActorStateMachine::sceneFinder = nullptr;
    FoodActor& acorn = Acorn();
    EXPECT_THROW(acorn.ChangeState(FoodActor::State::FoodThrow), std::logic_error);
    // The fixture's machine still exists but is no longer named, so it must not have heard of the
    // switch.
    EXPECT_TRUE(machine.switches.empty());
}

} // namespace
