// Tweens through the frame loop: reaching the target and calling back once, delays,
// the operations on all tweens, objects that go away, and callbacks that start tweens.
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSystem.h"

#include "engine/loop/FrameLoop.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Testing::ExpectNear;

// Tweens are started on the shared TweenManager and then advanced by a FrameLoop that holds a
// TweenSystem, in steps of a tenth of a second. Values in the middle of a tween are sums of float
// steps and are compared with this tolerance, while end values are compared exactly, since a
// finished tween has to land on its target. The manager is shared beyond a single test, so the
// fixture clears it before and after each one. Callbacks add to one counter, whose value tells
// which of them ran and how often.
constexpr float kTolerance = 1e-4f;

using Engine::Ease;
using Engine::TweenManager;
using Engine::Vector3;

class TweenTest : public Testing::EngineTest {
protected:
    // The manager is not owned by the fixture, so tweens left in it are dropped before the loop
    // runs. The system is declared before the loop and is therefore destroyed after it.
    TweenTest() {
        tweens.KillAll();
        loop.AddSystem(system);
    }
    // The callbacks write to this fixture's members, so no tween may outlive it. This body runs
    // before the members are destroyed.
    ~TweenTest() override { tweens.KillAll(); }

    // With the default step, five frames are 0.5 s, which is half of a one-second tween.
    void Run(int frames, float dt = 0.1f) { loop.RunFrames(frames, dt); }
    Vector3 position() const { return object.transform().localPosition(); }

    TweenManager& tweens = TweenManager::Shared();
    Engine::TweenSystem system;
    Engine::FrameLoop loop{Engine::World::Current()};
    Engine::GameObject& object = Engine::World::Current().CreateObject("mover");
    int calls = 0;
};

TEST_F(TweenTest, ReachesItsTargetAndCallsBackOnce) {
    object.transform().SetLocalPosition({1, 0, 0});
    tweens.MoveLocal(object, {3, 2, 0}, 1.0f, {.ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    Run(5);
    // Halfway from (1, 0, 0) to (3, 2, 0) on a linear ease is (2, 1, 0).
    ExpectNear(position(), {2, 1, 0}, kTolerance);
    EXPECT_EQ(calls, 0);
    Run(5);
    EXPECT_EQ(position(), (Vector3{3, 2, 0}));
    EXPECT_EQ(calls, 1);
    // Further frames show that the callback is not repeated once the tween has ended.
    Run(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, EaseShapesTheWayAndScaleTweensToo) {
    tweens.ScaleLocal(object, {3, 3, 3}, 1.0f, {.ease = Ease::OutQuint});
    Run(5);
    // 1 + 2 * (1 - 0.5^5)
    ExpectNear(object.transform().localScale(), Vector3::One() * 2.9375f, kTolerance);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
    tweens.MoveLocal(object, {10, 0, 0}, 1.0f, {.delay = 0.5f, .ease = Ease::Linear});
    Run(3);
    EXPECT_EQ(position(), Vector3{});
    // Only 0.3 s of the 0.5 s delay has passed, so this position becomes the start value.
    object.transform().SetLocalPosition({2, 0, 0});  // moved before the tween starts
    // The delay has just run out here, so the object still stands at its start.
    Run(2);
    ExpectNear(position(), {2, 0, 0}, kTolerance);
    // Half of the way from 2 to 10 is 2 + 8 * 0.5 = 6. A start value taken when the tween was made
    // would give 5.
    Run(5);
    ExpectNear(position(), {6, 0, 0}, kTolerance);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextAdvance) {
    tweens.MoveLocal(object, {4, 0, 0}, 0.0f, {.onComplete = [&] { ++calls; }});
    // Starting the tween moves nothing, even with no duration; the target is set by the next
    // frame.
    EXPECT_EQ(position(), Vector3{});
    Run(1);
    EXPECT_EQ(position(), (Vector3{4, 0, 0}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, PauseAllHoldsAndPlayAllGoesOn) {
    tweens.MoveLocal(object, {10, 0, 0}, 1.0f, {.ease = Ease::Linear});
    Run(2);
    // The tween stands at 0.2 of its way. The five paused frames must not count, so three more
    // after PlayAll bring it to 0.5 and x to 5.
    tweens.PauseAll();
    Run(5);
    ExpectNear(position(), {2, 0, 0}, kTolerance);
    tweens.PlayAll();
    Run(3);
    ExpectNear(position(), {5, 0, 0}, kTolerance);
}

TEST_F(TweenTest, RestartAllGoesBackToTheStartValuesAndWaitsTheDelayAgain) {
    object.transform().SetLocalPosition({1, 0, 0});
    tweens.MoveLocal(object, {11, 0, 0}, 1.0f, {.delay = 0.2f, .ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    // Of these 0.7 s the delay takes 0.2 s, which leaves half of the tween: 1 + 10 * 0.5 = 6.
    Run(7);
    ExpectNear(position(), {6, 0, 0}, kTolerance);
    tweens.PauseAll();
    tweens.RestartAll();
    // The start value is back at once, before any frame has run.
    ExpectNear(position(), {1, 0, 0}, kTolerance);
    Run(2);  // the delay again, running although it was paused
    ExpectNear(position(), {1, 0, 0}, kTolerance);
    Run(5);
    ExpectNear(position(), {6, 0, 0}, kTolerance);
    Run(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CompleteAllJumpsToTheEndsWithoutCallbacks) {
    auto& other = Engine::World::Current().CreateObject("other");
    tweens.MoveLocal(object, {5, 0, 0}, 1.0f, {.onComplete = [&] { ++calls; }});
    // This tween is still inside its delay when CompleteAll runs, and has to reach its end all the
    // same.
    tweens.ScaleLocal(other, {2, 2, 2}, 3.0f, {.delay = 1.0f, .onComplete = [&] { ++calls; }});
    Run(1);
    tweens.CompleteAll();
    EXPECT_EQ(position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(other.transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(tweens.count(), 0u);
    Run(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectEndsWithoutCallingBack) {
    tweens.MoveLocal(object, {5, 0, 0}, 1.0f, {.onComplete = [&] { ++calls; }});
    Run(2);
    Engine::World::Current().Destroy(object);
    Run(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, HandleKillsOneTween) {
    auto handle = tweens.MoveLocal(object, {5, 0, 0}, 1.0f, {.onComplete = [&] { ++calls; }});
    // This second tween on the same object shows that the kill is limited to the handle's own
    // tween.
    tweens.ScaleLocal(object, {2, 2, 2}, 1.0f);
    EXPECT_TRUE(handle.isActive());
    handle.Kill();
    EXPECT_FALSE(handle.isActive());
    Run(20);
    EXPECT_EQ(position(), Vector3{});
    EXPECT_EQ(object.transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TheLaterTweenOfAPropertyWinsAndBothRunOn) {
    tweens.MoveLocal(object, {10, 0, 0}, 1.0f, {.ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    // Adding ten rather than one tells the callbacks apart: 1 means only the first has run, 11
    // that both ran once.
    tweens.MoveLocal(object, {0, 10, 0}, 2.0f, {.ease = Ease::Linear, .onComplete = [&] { calls += 10; }});
    Run(10);
    // The second took its start after the first had moved x to 1 in the same advance.
    ExpectNear(position(), {0.5f, 5, 0}, kTolerance);
    EXPECT_EQ(calls, 1);
    Run(10);
    EXPECT_EQ(calls, 11);
}

TEST_F(TweenTest, ACallbackMayChainATweenOnTheSameObjectAndDestroyObjects) {
    auto& doomed = Engine::World::Current().CreateObject("doomed");
    // The object is destroyed after 0.5 s of this 5 s tween. Had its callback run, the counter
    // would show the extra 100.
    tweens.ScaleLocal(doomed, {0, 0, 0}, 5.0f, {.onComplete = [&] { calls += 100; }});
    tweens.MoveLocal(object, {1, 0, 0}, 0.5f, {.ease = Ease::Linear, .onComplete = [&] {
        ++calls;
        Engine::World::Current().Destroy(doomed);
        // This starts a tween while the manager is still handling the one that ended. The inner
        // callback uses only the fixture's members, so it does not depend on the outer lambda
        // still existing.
        tweens.MoveLocal(object, {1, 1, 0}, 0.5f, {.ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    }});
    Run(5);
    EXPECT_EQ(calls, 1);
    ExpectNear(position(), {1, 0, 0}, kTolerance);
    Run(5);
    ExpectNear(position(), {1, 1, 0}, kTolerance);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, ACallbackThatThrowsIsReportedAndTheOthersStillRun) {
    Testing::ConsoleCapture console;
    // Both tweens end in the same frame and the throwing one was started first, so the count of 1
    // shows that the exception did not stop the advance.
    tweens.MoveLocal(object, {1, 0, 0}, 0.1f, {.onComplete = [] { throw std::runtime_error("boom"); }});
    tweens.ScaleLocal(object, {2, 2, 2}, 0.1f, {.onComplete = [&] { ++calls; }});
    Run(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(console.Contains("boom"));
}

} // namespace
