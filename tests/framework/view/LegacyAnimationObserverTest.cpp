// The legacy player relay: cross-fades by key, keeps a repeat's clip running while taking
// its callbacks, reports the end once the clip stops (only when a callback waits), and
// forgets what a completion callback installed.
#include "framework/view/LegacyAnimationObserver.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Client::Framework::View::LegacyAnimationObserver;
using Engine::AnimationClip;
using Engine::WrapMode;

// x runs from 0 to the length, 1 per second.
std::shared_ptr<AnimationClip> Ramp(std::string name, float length, WrapMode wrap) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, wrap);
    // The curve makes x equal to the playback time, so a test can read how far a clip has run from
    // the pet's position: after four frames of 0.1 s on "walk", x is 0.4.
    clip->AddCurve(Engine::AnimationCurve::Numbers("", Engine::AnimatedProperty::LocalPosition,
                                                   {{0.0f, {0, 0, 0}}, {length, {length, 0, 0}}}));
    // At 0.1 s per frame this event is reached in the first frame, early enough to fire once in
    // each short test that counts it.
    clip->AddEvent({0.1f, "KeyFrame", "step"});
    return clip;
}

// The members are built before the constructor body runs, so the pet, its player and the observer
// exist when the clips are added. Both components sit on one object, and the tests drive the
// observer while reading the player's state.
class LegacyAnimationObserverTest : public Testing::EngineTest {
protected:
    LegacyAnimationObserverTest() {
        loop.AddSystem(system);
        animation.AddClip(Ramp("walk", 1.0f, WrapMode::Loop), "walk");
        animation.AddClip(Ramp("eat", 0.5f, WrapMode::Once), "eat");
        animation.AddClip(Ramp("sleep", 0.5f, WrapMode::Once), "sleep");
    }

    // The fixed step turns frames into clip time: five frames are 0.5 s, the whole length of "eat"
    // and "sleep".
    void Run(int frames) { loop.RunFrames(frames, 0.1f); }

    Engine::AnimationSystem system;
    Engine::FrameLoop loop{Engine::World::Current()};
    Engine::GameObject& pet = Engine::World::Current().CreateObject("pet");
    Engine::Animation& animation = pet.AddComponent<Engine::Animation>();
    LegacyAnimationObserver& observer = pet.AddComponent<LegacyAnimationObserver>();
    int ends = 0;
};

TEST_F(LegacyAnimationObserverTest, ReportsTheEndOnceAfterTheClipStopsAndForgetsTheKey) {
    Engine::Application::SetDevelopmentBuild(true);
    Testing::ConsoleCapture console;
    std::vector<std::string> keys;
    observer.PlayTransition("eat", [&](const std::string& key) { keys.push_back(key); }, [&] { ++ends; }, false);
    EXPECT_TRUE(animation.IsPlaying("eat"));
    Run(5);  // the clip ends in the animation step of the fifth frame
    // The observer looks at the player before the clip advances in a frame, so a clip that stops
    // in frame five is noticed in frame six.
    EXPECT_EQ(ends, 0);
    Run(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(keys, std::vector<std::string>{"step"});
    EXPECT_TRUE(console.Contains("AnimationEnd"));
    // The report clears both the callback and the key. Without that, the stopped clip would be
    // reported again in the five frames that follow.
    EXPECT_FALSE(observer.onCompleted);
    EXPECT_EQ(observer.currentAnimationKey, "");
    Run(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(LegacyAnimationObserverTest, ARepeatKeepsTheRunningClipButTakesTheNewCallbacks) {
    observer.PlayTransition("walk", false);
    Run(3);
    observer.PlayTransition("walk", [&] { ++ends; }, false);
    // A restart would put the time back to 0. It stays at 0.3 because the key is already current
    // and the last argument, which forces a restart, is false.
    EXPECT_NEAR(animation.time(), 0.3, 1e-6);
    EXPECT_TRUE(observer.onCompleted);
    Run(1);
    EXPECT_NEAR(pet.transform().localPosition().x, 0.4f, 1e-5f);
    // "walk" loops and does not end by itself, so the test stops the player to give the observer
    // an end to report.
    animation.Stop();
    Run(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(LegacyAnimationObserverTest, AForcedRepeatDropsTheCompletionCallback) {
    observer.PlayTransition("walk", [&] { ++ends; }, false);
    // This overload carries no completion callback, and with the force flag set the one from the
    // first call is dropped, so stopping the clip has nobody to tell.
    observer.PlayTransition("walk", true);
    EXPECT_FALSE(observer.onCompleted);
    animation.Stop();
    Run(2);
    EXPECT_EQ(ends, 0);
}

TEST_F(LegacyAnimationObserverTest, AClipStartedWithoutACallbackIsNeverReportedFinished) {
    observer.PlayTransition("eat", false);
    Run(10);
    EXPECT_FALSE(animation.IsPlaying("eat"));
    // The key is cleared as part of reporting an end. With no callback waiting there is no report,
    // so "eat" stays current although its clip stopped after five frames.
    EXPECT_EQ(observer.currentAnimationKey, "eat");
    // Still current: asking again is a repeat and starts nothing.
    observer.PlayTransition("eat", false);
    EXPECT_FALSE(animation.isPlaying());
}

TEST_F(LegacyAnimationObserverTest, WhatTheCompletionCallbackInstallsIsClearedAfterIt) {
    int sleepEnds = 0;
    observer.PlayTransition("eat", [&] {
        ++ends;
        // This call runs inside the observer's own completion step. The clearing comes after the
        // callback returns, so it wipes the key and callback set here while the "sleep" clip
        // itself is left running.
        observer.PlayTransition("sleep", [&] { ++sleepEnds; }, false);
    }, false);
    // Five frames play the 0.5 s clip and the sixth reports it.
    Run(6);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(animation.IsPlaying("sleep"));  // it plays on ...
    EXPECT_FALSE(observer.onCompleted);
    EXPECT_EQ(observer.currentAnimationKey, "");
    Run(10);
    EXPECT_EQ(sleepEnds, 0);  // ... but its end is not reported
    // The next request for it is not a repeat.
    observer.PlayTransition("sleep", [&] { ++sleepEnds; }, false);
    EXPECT_TRUE(animation.IsPlaying("sleep"));
    Run(6);
    EXPECT_EQ(sleepEnds, 1);
}

TEST_F(LegacyAnimationObserverTest, ClipEventsReachTheReceivers) {
    std::vector<std::string> keys;
    observer.PlayTransition("walk", [&](const std::string& key) { keys.push_back(key); }, nullptr, false);
    Run(2);
    EXPECT_EQ(keys, std::vector<std::string>{"step"});
    auto hide = std::make_shared<AnimationClip>("hide", 0.2f);
    hide->AddEvent({0.1f, "ActiveFalse", ""});
    animation.AddClip(hide, "hide");
    // Two frames take the clip past its event at 0.1 s, and the "ActiveFalse" event switches the
    // pet's object off.
    observer.PlayTransition("hide", false);
    Run(2);
    EXPECT_FALSE(pet.activeSelf());
}

} // namespace
