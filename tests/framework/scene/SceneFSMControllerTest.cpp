// The scene state machine: change order, nested changes, reverting, the log line.
#include "framework/scene/SceneFSMController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Client::Framework::Scene::FSMState;
using Client::Framework::Scene::SceneFSMController;

// Checks a state machine whose states act on a shared owner. Each Recording state appends its name
// and the hook that ran to the owner's calls, so the tests can compare the exact order of OnStart,
// OnUpdate and OnDestroy. The owner also points back to the controller, which lets a state ask for
// another change from inside its own OnStart.
struct Owner {
    std::vector<std::string> calls;
    // Must be set before a hopping state starts, since Recording::OnStart dereferences it without
    // a check.
    SceneFSMController<Owner>* controller = nullptr;
};

class Recording : public FSMState<Owner> {
public:
    explicit Recording(bool hopOnStart = false) : hopOnStart_(hopOnStart) {}
    void OnStart() override {
        // Recorded before the hop, so that a nested change shows up after this entry.
        entity->calls.push_back(stateName + ".OnStart");
        // Runs while the outer ChangeState is still on the stack, so the controller is entered a
        // second time.
        if (hopOnStart_) entity->controller->ChangeState("Idle");
    }
    void OnUpdate() override { entity->calls.push_back(stateName + ".OnUpdate"); }
    void OnDestroy() override { entity->calls.push_back(stateName + ".OnDestroy"); }

private:
    bool hopOnStart_;
};

class SceneFSMControllerTest : public ::testing::Test {
protected:
    SceneFSMControllerTest() {
        owner.controller = &controller;
        // The shared_ptr passed in is a temporary, so init and idle are plain pointers that do not
        // keep the states alive.
        init = controller.RegisterState("Init", std::make_shared<Recording>(true));
        idle = controller.RegisterState("Idle", std::make_shared<Recording>());
    }
    Owner owner;
    // Declared after owner, whose address it takes, so it is also destroyed before owner.
    SceneFSMController<Owner> controller{&owner};
    FSMState<Owner>* init;
    FSMState<Owner>* idle;
};

using Calls = std::vector<std::string>;

TEST_F(SceneFSMControllerTest, FirstChangeOnlyStartsAndANestedChangeRunsAtOnce) {
    Testing::ConsoleCapture console;
    controller.ChangeState("Init");
    // With no current state, the first change destroys nothing. Init starts and hops, which ends
    // Init and starts Idle before the outer call returns.
    EXPECT_EQ(owner.calls, (Calls{"Init.OnStart", "Init.OnDestroy", "Idle.OnStart"}));
    EXPECT_EQ(controller.CurrentState, idle);
    EXPECT_EQ(controller.PreviousState, init);
    ASSERT_EQ(console.lines().size(), 2u);
    // Init is logged first although Idle is entered inside Init's OnStart, so the log line is
    // written before OnStart runs.
    EXPECT_EQ(console.lines()[0].second, "Init");
    EXPECT_EQ(console.lines()[1].second, "Idle");
    EXPECT_EQ(idle->entity, &owner);
}

TEST_F(SceneFSMControllerTest, RevertingTwiceReturnsAndChangingToNoneEnds) {
    controller.ChangeState(idle);
    // The cast selects the overload that takes a state rather than the one that takes a name.
    controller.ChangeState(static_cast<FSMState<Owner>*>(nullptr));
    EXPECT_EQ(controller.CurrentState, nullptr);
    // Without a current state an update reaches nobody, so no OnUpdate entry follows.
    controller.OnUpdate();
    EXPECT_EQ(owner.calls, (Calls{"Idle.OnStart", "Idle.OnDestroy"}));
    controller.RevertToPreviousState();
    EXPECT_EQ(controller.CurrentState, idle);
    // Reverting swaps the two: the empty current state becomes the previous one.
    EXPECT_EQ(controller.PreviousState, nullptr);
    controller.RevertToPreviousState();  // no previous state: nothing happens
    EXPECT_EQ(controller.CurrentState, idle);


    // A -> B -> revert gives A again with B as the previous state; reverting again, B.
    auto* other = controller.RegisterState("GameOver", std::make_shared<Recording>());
    controller.ChangeState(other);
    controller.RevertToPreviousState();
    EXPECT_EQ(controller.CurrentState, idle);
    EXPECT_EQ(controller.PreviousState, other);
    controller.RevertToPreviousState();
    EXPECT_EQ(controller.CurrentState, other);
}

TEST_F(SceneFSMControllerTest, ChangingToTheCurrentStateRestartsItAndUpdatesReachIt) {
    controller.ChangeState(idle);
    controller.ChangeState(idle);
    controller.OnUpdate();
    EXPECT_EQ(owner.calls, (Calls{"Idle.OnStart", "Idle.OnDestroy", "Idle.OnStart", "Idle.OnUpdate"}));
    EXPECT_EQ(controller.PreviousState, idle);
}

TEST_F(SceneFSMControllerTest, DuplicateNamesAndUnknownNamesFailWithoutChanges) {
    // The second Idle is refused, and the first one stays registered under that name.
    EXPECT_THROW(controller.RegisterState("Idle", std::make_shared<Recording>()), std::invalid_argument);
    controller.ChangeState(idle);
    EXPECT_THROW(controller.ChangeState("GameOver"), std::out_of_range);
    EXPECT_EQ(controller.CurrentState, idle);
    controller.UnregisterState(*idle);
    EXPECT_THROW(controller.ChangeState("Idle"), std::out_of_range);
    EXPECT_EQ(controller.CurrentState, idle);  // unregistering leaves the current state alone
    controller.Awake();
    EXPECT_EQ(controller.CurrentState, nullptr);
    // Awake drops the current state without calling OnDestroy, so the only entry is Idle.OnStart.
    EXPECT_EQ(owner.calls.size(), 1u);
}

} // namespace
