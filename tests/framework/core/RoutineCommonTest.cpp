// Delayed calls: timing, immediate calls for non-positive delays, and survival of a
// scene change.
#include "framework/core/RoutineCommon.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::RoutineCommon;

// Schedules calls, then runs frames by hand to see when they fire and how often. Counters captured
// by reference record the calls, so the frames must run while those locals are still alive.
class RoutineCommonTest : public Testing::EngineTest {};

TEST_F(RoutineCommonTest, OneFrameCallRunsInTheNextFrame) {
    int calls = 0;
    RoutineCommon::CallWaitForOneFrame([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineCommonTest, SecondsCallWaitsGameTimeAndNonPositiveDelaysRunAtOnce) {
    int later = 0, now = 0;
    RoutineCommon::CallWaitForSeconds(1.0f, [&] { ++later; });
    RoutineCommon::CallWaitForSeconds(0.0f, [&] { ++now; });
    RoutineCommon::CallWaitForSeconds(-2.0f, [&] { ++now; });
    EXPECT_EQ(now, 2);
    RunFrames(9, 0.1f);
    EXPECT_EQ(later, 0);
    // Nine frames reach about 0.9 s and eleven about 1.1 s. Stopping at exactly ten would depend
    // on how the float sums of 0.1 round.
    RunFrames(2, 0.1f);
    EXPECT_EQ(later, 1);
}

TEST_F(RoutineCommonTest, APendingCallSurvivesASceneChange) {
    auto& world = Engine::World::Current();
    world.RegisterScene("MainScene", [](Engine::World&) {});
    int calls = 0;
    RoutineCommon::CallWaitForSeconds(0.5f, [&] { ++calls; });
    world.LoadScene("MainScene");
    RunFrames(10, 0.1f);
    EXPECT_EQ(calls, 1);
    // The pending call belongs to one object in the persistent scene, which is why loading another
    // scene does not drop it.
    EXPECT_EQ(world.persistentScene().roots().size(), 1u);
    EXPECT_EQ(world.persistentScene().roots()[0]->name(), "RoutineCommon");
}

TEST_F(RoutineCommonTest, AThrowingCallIsReportedAndLaterCallsStillRun) {
    Testing::ConsoleCapture console;
    int calls = 0;
    RoutineCommon::CallWaitForOneFrame([] { throw std::runtime_error("lookup failed"); });
    RoutineCommon::CallWaitForOneFrame([&] { ++calls; });
    // An empty function is accepted too, and neither it nor the throwing call keeps the counting
    // one from running.
    RoutineCommon::CallWaitForOneFrame({});
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(console.Contains("lookup failed"));
}

} // namespace
