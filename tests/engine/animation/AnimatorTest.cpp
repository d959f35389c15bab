// The state-machine animator: its default state, Play, triggers and their reset, end
// transitions, events that hide the object or replace the state, and controller files.
#include "AnimationTestSupport.h"

#include "engine/animation/Animator.h"
#include "engine/resource/Resources.h"

#include <fstream>

namespace {

using namespace AnimationTesting;
using Engine::Animator;
using Engine::AnimatorController;
using Engine::WrapMode;

// Idle (loop, 1 s, key frame at 0.5) --Fall--> Land; any --Jump--> Jump (0.5 s) --end--> Land (0.5 s) --end--> Idle.
std::shared_ptr<AnimatorController> PetController() {
    auto controller = std::make_shared<AnimatorController>("pet");
    // A ramp moves x by 1 per second, so in Idle x equals the time within the pass and the tests
    // can read the playhead from the position.
    controller->AddState("Idle", Ramp("idle", 1.0f, WrapMode::Loop, {{0.5f, "KeyFrame", "idle"}}));
    // The event sits exactly at the clip's length, so the step that ends Jump is also the one that
    // sends AnimationEnd.
    controller->AddState("Jump", Ramp("jump", 0.5f, WrapMode::Once, {{0.5f, "AnimationEnd", ""}}));
    // Neither ramp can give a negative x, so -1 shows that Land's clip is the one being applied.
    controller->AddState("Land", Hold("land", -1.0f, 0.5f, WrapMode::Once));
    controller->AddTriggerTransition("*", "Jump", "Jump");
    controller->AddTriggerTransition("Idle", "Land", "Fall");
    controller->AddEndTransition("Jump", "Land");
    controller->AddEndTransition("Land", "Idle");
    return controller;
}

// Steps default to 0.1 s, so Idle takes ten frames per pass and Jump and Land five each. The
// expected times and the frame numbers in the log follow from that.
class AnimatorTest : public AnimationTest {
protected:
    // The member initializers below have already run when this body starts, so the animator exists
    // and receives its controller before the first frame.
    AnimatorTest() { animator.SetController(PetController()); }

    float x() const { return pet.transform().localPosition().x; }

    // The order of these three members matters: animator and log are both built from pet, so pet
    // has to be declared first.
    Engine::GameObject& pet = world.CreateObject("pet");
    Animator& animator = pet.AddComponent<Animator>();
    EventLog& log = pet.AddComponent<EventLog>();
};

// No state is entered until the first frame, hence the empty name. Three steps of 0.1 s in a 1 s
// clip then give 0.3 both as normalized time and as x.
TEST_F(AnimatorTest, StartsInTheDefaultStateAndAppliesItsClip) {
    EXPECT_EQ(animator.currentStateName(), "");
    Run(3);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_NEAR(animator.normalizedTime(), 0.3f, 1e-5f);
    EXPECT_NEAR(x(), 0.3f, 1e-5f);
}

// Play moves the playhead at once, without waiting for a frame: after seven steps it reads 0
// again, and the eighth frame brings x to 0.1 rather than 0.8.
TEST_F(AnimatorTest, PlayRestartsTheStateEvenWhenItAlreadyPlays) {
    Run(7);
    animator.Play("Idle");
    EXPECT_EQ(animator.normalizedTime(), 0.0f);
    Run(1);
    EXPECT_NEAR(x(), 0.1f, 1e-5f);
    // The third argument is a normalized start point. In this 1 s clip 0.5 lies right on the key
    // frame, which counts as crossed by the next step.
    animator.Play("Idle", 0, 0.5f);
    // The first seven frames already passed the key frame once; without this the old entry would
    // spoil the comparison.
    log.entries.clear();
    Run(1);  // the key frame at the starting point fires
    EXPECT_EQ(log.entries, std::vector<std::string>{"KeyFrame:idle@9"});
    EXPECT_NEAR(animator.normalizedTime(), 0.6f, 1e-5f);
}

// Two frames run first so that there is a current state to keep. Both bad calls must leave Idle in
// place and show up only in the console.
TEST_F(AnimatorTest, PlayOfAnUnknownStateIsReportedAndChangesNothing) {
    Testing::ConsoleCapture console;
    Run(2);
    animator.Play("Fly");
    // Jump is a real state, so it is the layer alone that gets this call refused.
    animator.Play("Jump", 2);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_TRUE(console.Contains("no animator state 'Fly'"));
    EXPECT_TRUE(console.Contains("no layer 2"));
}

// Frame 2 takes the trigger and is already Jump's first step, so Jump reaches 0.5 s on frame 6, as
// the log entry shows. Land then steps on frames 7 to 11 and hands over to Idle at the end of
// frame 11. Taking the transition uses the trigger up.
TEST_F(AnimatorTest, ATriggerMovesOnceAndEndTransitionsFollow) {
    Run(1);
    animator.SetTrigger("Jump");
    Run(1);
    EXPECT_EQ(animator.currentStateName(), "Jump");
    EXPECT_FALSE(animator.isTriggerSet("Jump"));
    Run(4);  // Jump reaches its end on its fifth step
    EXPECT_EQ(animator.currentStateName(), "Land");
    EXPECT_EQ(log.entries.back(), "AnimationEnd:@6");
    Run(1);
    EXPECT_FLOAT_EQ(x(), -1.0f);
    Run(4);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

// Jump runs on frames 2 to 6 and Land on frames 7 to 11, so after frame 10 Fall is still waiting.
// Frame 11 ends Land, and frame 12 takes Fall from Idle and clears it. A trigger is therefore kept
// across state changes until some transition uses it.
TEST_F(AnimatorTest, ATriggerNoTransitionTakesStaysSetUntilOneDoes) {
    Run(1);
    animator.SetTrigger("Jump");
    Run(1);
    animator.SetTrigger("Fall");  // Jump and Land don't move on Fall
    Run(8);
    EXPECT_EQ(animator.currentStateName(), "Land");
    EXPECT_TRUE(animator.isTriggerSet("Fall"));
    Run(1);  // back in Idle, where Fall is taken on the next step
    EXPECT_EQ(animator.currentStateName(), "Idle");
    Run(1);
    EXPECT_EQ(animator.currentStateName(), "Land");
    EXPECT_FALSE(animator.isTriggerSet("Fall"));
}

// Idle has a transition on Fall, so a trigger left set would show as Land after these frames.
TEST_F(AnimatorTest, AResetTriggerIsNotTaken) {
    Run(1);
    animator.SetTrigger("Fall");
    animator.ResetTrigger("Fall");
    animator.ResetTrigger("Never");  // resetting an unset trigger is harmless
    Run(3);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

// The first five steps reach the key frame at 0.5, whose receiver hides the object; the other five
// frames must not move the playhead. Once shown again, five steps lead to 1.0 and five more to
// 1.5, where the second pass meets the key frame.
TEST_F(AnimatorTest, AnEventThatHidesTheObjectPausesItUntilShownAgain) {
    log.react = [&](std::string_view function, std::string_view) {
        // EventLog stores the entry before it calls react, so the size is 1 during the first
        // event. The later key frame finds 2 and leaves the object shown.
        if (function == "KeyFrame" && log.entries.size() == 1) pet.SetActive(false);
    };
    Run(10);
    EXPECT_FALSE(pet.activeSelf());
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-5f);
    pet.SetActive(true);
    Run(5);
    // Normalized time keeps counting over passes, so a finished first pass reads 1.0 and not 0.
    EXPECT_NEAR(animator.normalizedTime(), 1.0f, 1e-5f);
    EXPECT_EQ(log.entries.size(), 1u);  // the key frame that hid it is not sent again
    Run(5);
    EXPECT_EQ(log.entries.size(), 2u);
}

// The receiver runs in the middle of the step that ends Jump. Its Play has to win over the pending
// end transition, and Idle has to start from 0, which the next frame shows as x = 0.1.
TEST_F(AnimatorTest, AReceiverMayPlayAnotherStateFromTheEndEvent) {
    log.react = [&](std::string_view function, std::string_view) {
        if (function == "AnimationEnd") animator.Play("Idle");
    };
    // Called before any frame has run, this makes Jump the first state; the default state is not
    // entered in its place.
    animator.Play("Jump");
    Run(5);
    EXPECT_EQ(animator.currentStateName(), "Idle");  // the end transition to Land is not taken
    Run(1);
    EXPECT_NEAR(x(), 0.1f, 1e-5f);
}

// A hidden object's animator stands still, so the move to Land has to happen within the same step
// that sent the event. Otherwise the animator would stay in a finished Jump for as long as the
// object is hidden.
TEST_F(AnimatorTest, TheEndEventHidingTheObjectStillEndsTheState) {
    log.react = [&](std::string_view function, std::string_view) {
        if (function == "AnimationEnd") pet.SetActive(false);
    };
    animator.Play("Jump");
    Run(5);
    EXPECT_EQ(animator.currentStateName(), "Land");
}

// Points the resource root at a temporary folder holding two small clips, so that controllers can
// name Anim/Idle and Anim/Jump. The root is shared by the whole process, so the destructor puts
// the former one back while dir still exists.
class ControllerFiles : public Testing::EngineTest {
protected:
    // The old root is read in the initializer list because the body replaces it.
    ControllerFiles() : previousRoot_(Engine::Resources::root()) {
        Engine::Resources::SetRoot(dir.path());
        Write("Anim/Idle.anim.json", R"({"length": 1, "wrapMode": "Loop"})");
        Write("Anim/Jump.anim.json", R"({"length": 0.5})");
    }
    ~ControllerFiles() override { Engine::Resources::SetRoot(previousRoot_); }

    void Write(const std::string& relative, const std::string& text) {
        auto file = dir / relative;
        // An ofstream does not create missing folders; without this the write would fail silently.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a test loads it.
        std::ofstream(file) << text;
    }

    Testing::TempDir dir;

private:
    std::filesystem::path previousRoot_;
};

// Idle is deliberately the second state, so a loader that simply took the first one as default
// would fail here. Names come from the last part of a path: Controllers/Pet gives Pet, Anim/Jump
// gives Jump.
TEST_F(ControllerFiles, LoadsStatesTransitionsAndTheDefault) {
    Write("Controllers/Pet.controller.json", R"({
        "defaultState": "Idle",
        "states": [{"name": "Jump", "clip": "Anim/Jump", "speed": 2}, {"name": "Idle", "clip": "Anim/Idle"}],
        "transitions": [{"from": "*", "to": "Jump", "trigger": "Jump"}, {"from": "Jump", "to": "Idle", "onEnd": true}]
    })");
    auto controller = AnimatorController::Load("Controllers/Pet");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name(), "Pet");
    ASSERT_EQ(controller->states().size(), 2u);
    EXPECT_EQ(controller->defaultState(), controller->FindState("Idle"));
    EXPECT_FLOAT_EQ(controller->states()[0].speed, 2.0f);
    EXPECT_EQ(controller->states()[0].clip->name(), "Jump");
    ASSERT_EQ(controller->transitions().size(), 2u);
    // The star in the file turns into the any-state constant rather than an index into the states.
    EXPECT_EQ(controller->transitions()[0].from, Engine::AnimatorTransition::kAnyState);
    EXPECT_EQ(controller->transitions()[0].trigger, "Jump");
    // An end transition carries no trigger, and the empty string marks that.
    EXPECT_TRUE(controller->transitions()[1].trigger.empty());
}

// One broken controller: label becomes the test's name, so it must be unique and free of spaces,
// and fault is a part of the message expected in the console.
struct BadController {
    const char* label;
    const char* json;
    const char* fault;
};

// Builds on ControllerFiles so that the clips named in the cases exist; only Anim/None is missing,
// and each case fails for the fault it is about.
class MalformedController : public ControllerFiles, public ::testing::WithParamInterface<BadController> {};

TEST_P(MalformedController, LoadsAsNothingAndSaysWhere) {
    Testing::ConsoleCapture console;
    EXPECT_EQ(AnimatorController::Parse(GetParam().json, "c", "Bad.controller.json"), nullptr);
    // An ASSERT, because the failure message below calls back(), which needs at least one line.
    ASSERT_FALSE(console.lines().empty());
    EXPECT_TRUE(console.Contains(GetParam().fault)) << console.lines().back().second;
}

// Messages carry the path of the offending field, with indices from 0: the second state's repeated
// name is reported at states[1].name.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedController,
    ::testing::Values(
        BadController{"NoStates", R"({"states": []})", "states: a controller needs at least one state"},
        BadController{"MissingClip", R"({"states": [{"name": "A", "clip": "Anim/None"}]})", "states[0].clip: no clip"},
        BadController{"TwiceTheSameName",
                      R"({"states": [{"name": "A", "clip": "Anim/Idle"}, {"name": "A", "clip": "Anim/Jump"}]})",
                      "states[1].name: 'A' is used twice"},
        BadController{"StarName", R"({"states": [{"name": "*", "clip": "Anim/Idle"}]})", "can't name a state"},
        BadController{"NegativeSpeed", R"({"states": [{"name": "A", "clip": "Anim/Idle", "speed": -1}]})",
                      "states[0].speed"},
        BadController{"UnknownDefault", R"({"defaultState": "B", "states": [{"name": "A", "clip": "Anim/Idle"}]})",
                      "defaultState: no state 'B'"},
        BadController{"UnknownTarget",
                      R"({"states": [{"name": "A", "clip": "Anim/Idle"}], "transitions": [{"from": "A", "to": "B", "onEnd": true}]})",
                      "transitions[0].to: no state 'B'"},
        BadController{"TriggerAndEnd",
                      R"({"states": [{"name": "A", "clip": "Anim/Idle"}], "transitions": [{"from": "A", "to": "A", "onEnd": true, "trigger": "T"}]})",
                      "exactly one of trigger and onEnd"},
        BadController{"NeitherTriggerNorEnd",
                      R"({"states": [{"name": "A", "clip": "Anim/Idle"}], "transitions": [{"from": "A", "to": "A"}]})",
                      "exactly one of trigger and onEnd"},
        BadController{"EndFromAnyState",
                      R"({"states": [{"name": "A", "clip": "Anim/Idle"}], "transitions": [{"from": "*", "to": "A", "onEnd": true}]})",
                      "onEnd needs a named from state"},
        BadController{"OnEndNotBoolean",
                      R"({"states": [{"name": "A", "clip": "Anim/Idle"}], "transitions": [{"from": "A", "to": "A", "onEnd": 1}]})",
                      "transitions[0].onEnd: expected true or false"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
