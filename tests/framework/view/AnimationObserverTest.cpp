// The animator relay: Play restarts by name, PlayTransition moves triggers (and a repeat
// does nothing unless forced), and clip events reach the installed callbacks.
#include "framework/view/AnimationObserver.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Client::Framework::View::AnimationObserver;
using Engine::AnimationClip;
using Engine::WrapMode;

// The events are taken by value so that each can be moved into the clip. They are added in the
// order given, which also holds for events that share a time.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, WrapMode wrap,
                                    std::vector<Engine::AnimationEvent> events) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, wrap);
    for (auto& event : events) clip->AddEvent(std::move(event));
    return clip;
}

// Idle (loop) --any, Jump--> Jump (0.5 s: key frame "up", end) --end--> Idle; --any, Hide--> Hide (hides at 0.2 s).
std::shared_ptr<Engine::AnimatorController> DialogController() {
    auto controller = std::make_shared<Engine::AnimatorController>("dialog");
    controller->AddState("Idle", Clip("idle", 1.0f, WrapMode::Loop, {}));
    controller->AddState("Jump", Clip("jump", 0.5f, WrapMode::Once,
                                      {{0.2f, "KeyFrame", "up"}, {0.5f, "AnimationEnd", ""}, {0.5f, "PlaySE", "x"}}));
    // Hide has no end transition, so the animator does not go back to Idle from it by itself.
    controller->AddState("Hide", Clip("hide", 0.5f, WrapMode::Once, {{0.2f, "ActiveFalse", ""}}));
    // The source "*" stands for any state, so the trigger also works while another clip is
    // playing.
    controller->AddTriggerTransition("*", "Jump", "Jump");
    controller->AddTriggerTransition("*", "Hide", "Hide");
    controller->AddEndTransition("Jump", "Idle");
    return controller;
}

class AnimationObserverTest : public Testing::EngineTest {
protected:
    AnimationObserverTest() {
        loop.AddSystem(system);
        animator.SetController(DialogController());
    }

    // Every frame lasts 0.1 s, so the tests count in frames: Run(3) passes the events at 0.2 s,
    // and Run(5) covers the 0.5 s of Jump.
    void Run(int frames) { loop.RunFrames(frames, 0.1f); }

    // The order of these members matters. The loop is destroyed before the system registered with
    // it, and the animator and the observer are initialised from the dialog object declared above
    // them.
    Engine::AnimationSystem system;
    Engine::FrameLoop loop{Engine::World::Current()};
    Engine::GameObject& dialog = Engine::World::Current().CreateObject("dialog");
    Engine::Animator& animator = dialog.AddComponent<Engine::Animator>();
    AnimationObserver& observer = dialog.AddComponent<AnimationObserver>();
    std::vector<std::string> heard;
};

TEST_F(AnimationObserverTest, StartsWithDoNothingCallbacksAndNoKey) {
    EXPECT_FALSE(observer.currentAnimationKey.has_value());
    ASSERT_TRUE(observer.onCompleted);
    ASSERT_TRUE(observer.keyFrameNotify);
    // Called directly, as a clip event would do it, before any Play: the callbacks installed at
    // the start must be callable.
    observer.AnimationEnd();
    observer.KeyFrame("k");
}

TEST_F(AnimationObserverTest, PlayRestartsTheStateAndRelaysItsEvents) {
    observer.Play("Jump", [&](const std::string& key) { heard.push_back("key " + key); }, [&] { heard.push_back("end"); });
    Run(3);
    EXPECT_EQ(observer.currentAnimationKey, "Jump");
    observer.Play("Jump");  // already playing: from the beginning again, callbacks kept
    // No frame has run since the second Play, so the restart takes effect inside the call.
    EXPECT_EQ(animator.normalizedTime(), 0.0f);
    Run(5);
    // The first run was cut off after about 0.3 s, past its key frame but before its end. That
    // gives two keys and only one end.
    EXPECT_EQ(heard, (std::vector<std::string>{"key up", "key up", "end"}));
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

TEST_F(AnimationObserverTest, TheCompletionCallbackStaysAndRunsAgainAtTheNextEnd) {
    int ends = 0;
    observer.Play("Jump", [&] { ++ends; });
    Run(5);
    // Without a callback argument the stored one stays. Passing nullptr, as further down, replaces
    // it with an empty one, and the end event must then call nothing.
    observer.Play("Jump");
    Run(5);
    EXPECT_EQ(ends, 2);
    observer.Play("Jump", nullptr);  // replaced with none: nothing is called
    Run(5);
    EXPECT_EQ(ends, 2);
}

TEST_F(AnimationObserverTest, ARepeatedTransitionDoesNothingUnlessForced) {
    observer.PlayTransition("Jump", false);
    EXPECT_TRUE(animator.isTriggerSet("Jump"));
    Run(6);  // Jump, then back to Idle
    EXPECT_EQ(animator.currentStateName(), "Idle");
    // The repeat is judged by the last requested key, not by the state being played: the animator
    // is back in Idle, yet the key is still "Jump", so no trigger is set.
    observer.PlayTransition("Jump", false);
    EXPECT_FALSE(animator.isTriggerSet("Jump"));
    Run(1);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    observer.PlayTransition("Jump", true);
    EXPECT_TRUE(animator.isTriggerSet("Jump"));
    Run(1);
    EXPECT_EQ(animator.currentStateName(), "Jump");
}

TEST_F(AnimationObserverTest, ANewTransitionResetsThePreviousTriggerAndInstallsCallbacksFirst) {
    // No frame runs before the next request, so this trigger is still pending. If it were not
    // reset, Jump and Hide would both be set at the next update.
    observer.PlayTransition("Jump", false);
    bool ended = false;
    observer.PlayTransition("Hide", [&] { ended = true; }, false);
    EXPECT_FALSE(animator.isTriggerSet("Jump"));
    EXPECT_TRUE(animator.isTriggerSet("Hide"));
    EXPECT_EQ(observer.currentAnimationKey, "Hide");
    observer.AnimationEnd();
    EXPECT_TRUE(ended);
    // A repeat without force still installs its callbacks.
    observer.PlayTransition("Hide", [&](const std::string& key) { heard.push_back(key); }, nullptr, false);
    // The null completion replaced the earlier one although the transition itself was skipped as a
    // repeat.
    EXPECT_FALSE(observer.onCompleted);
    observer.KeyFrame("k");
    EXPECT_EQ(heard, std::vector<std::string>{"k"});
}

TEST_F(AnimationObserverTest, ActiveFalseHidesTheObjectAndActiveTrueShowsIt) {
    observer.PlayTransition("Hide", false);
    // Three frames pass the ActiveFalse event at 0.2 s. Nothing in the clips raises ActiveTrue, so
    // the test calls it directly.
    Run(3);
    EXPECT_FALSE(dialog.activeSelf());
    observer.ActiveTrue();
    EXPECT_TRUE(dialog.activeSelf());
}

TEST_F(AnimationObserverTest, WithoutAnAnimatorItReportsAndKeepsTheKey) {
    Testing::ConsoleCapture console;
    auto& lone = Engine::World::Current().CreateObject("lone").AddComponent<AnimationObserver>();
    lone.Play("Jump");
    lone.PlayTransition("Hide", false);
    // The key is recorded even when there is no animator to play it, so it tells what was asked
    // for, not what is on screen.
    EXPECT_EQ(lone.currentAnimationKey, "Hide");
    EXPECT_TRUE(console.Contains("'lone' has no Animator"));
}

} // namespace
