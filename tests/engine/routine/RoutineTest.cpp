// Routine timing: the first step runs at once; frame, end-of-frame and seconds waits
// resume when they should; a routine ends with its object; a throwing step ends alone.
#include "engine/routine/Routine.h"

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Starts coroutines on a component of a fresh object and reads what they wrote to a shared log
// after a chosen number of frames. Each coroutine adds an entry after a wait, so the log's
// contents and order show in which frame it resumed. The component has no behaviour of its own; it
// ties the routines to an object that can be destroyed or switched off.
class Host : public Engine::Component {};

class RoutineTest : public Testing::EngineTest {
protected:
    Host& host = Engine::World::Current().CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
};

// Logs "begin" on starting, "frame1" and "end1" both in the first frame, and "frame2" in the
// second. The coroutine keeps the reference, not a copy, so the log must outlive it.
Engine::Routine Frames(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await Engine::NextFrame();
    log.push_back("frame1");
    co_await Engine::EndOfFrame();
    log.push_back("end1");
    co_await Engine::NextFrame();
    log.push_back("frame2");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneWaitPerFrame) {
    host.StartRoutine(Frames(log));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame1", "end1"}));
    RunFrames(1);
    EXPECT_EQ(log.back(), "frame2");
    // A finished routine has left the world's list by the end of the frame in which it finished.
    EXPECT_EQ(Engine::World::Current().routines().size(), 0u);
}

Engine::Routine After(float seconds, std::vector<std::string>& log) {
    co_await Engine::WaitSeconds(seconds);
    // The frame number in the entry shows which frame the wait ended in, not just that it ended.
    log.push_back("t=" + std::to_string(Engine::Time::Main().frameCount()));
}

TEST_F(RoutineTest, SecondsAreGameTimeAndFollowTheTimeScale) {
    host.StartRoutine(After(0.5f, log));
    RunFrames(5, 0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"t=5"});

    log.clear();
    // At half scale a frame of 0.1 s adds 0.05 s of game time: nine frames give 0.45 s, short of
    // the 0.5 s asked for, and the tenth reaches it.
    Engine::Time::Main().SetTimeScale(0.5f);
    host.StartRoutine(After(0.5f, log));
    RunFrames(9, 0.1f);
    EXPECT_TRUE(log.empty());
    RunFrames(1, 0.1f);
    EXPECT_EQ(log.size(), 1u);
    // The main time is shared, so the scale is put back to normal.
    Engine::Time::Main().SetTimeScale(1.0f);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    host.StartRoutine(After(0.0f, log));
    EXPECT_TRUE(log.empty());
    RunFrames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RoutineTest, ARoutineEndsWhenItsObjectIsDestroyed) {
    host.StartRoutine(Frames(log));
    // The request alone stops the routine: "frame1" is not logged even in the first frame run
    // after it.
    Engine::World::Current().Destroy(host.gameObject());
    RunFrames(3);
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    EXPECT_EQ(Engine::World::Current().routines().size(), 0u);
}

TEST_F(RoutineTest, ARoutineOfAnInactiveObjectWaitsUntilItIsActive) {
    host.StartRoutine(Frames(log));
    host.gameObject().SetActive(false);
    RunFrames(3);
    EXPECT_EQ(log.size(), 1u);
    host.gameObject().SetActive(true);
    RunFrames(1);
    // The frames spent inactive do not carry the routine forward. It picks up at the wait it was
    // in, so one active frame adds "frame1" and "end1" but not "frame2".
    EXPECT_EQ(log.size(), 3u);
}

Engine::Routine Failing(std::vector<std::string>& log) {
    // The wait moves the throw out of StartRoutine and into a frame, where the loop has to deal
    // with it.
    co_await Engine::NextFrame();
    throw std::runtime_error("step failed");
    log.push_back("unreachable");  // NOLINT
}

TEST_F(RoutineTest, AThrowingStepEndsThatRoutineOnlyAndIsReported) {
    Testing::ConsoleCapture console;
    host.StartRoutine(Failing(log));
    host.StartRoutine(Frames(log));
    RunFrames(2);
    EXPECT_TRUE(console.Contains("routine on 'host' failed: step failed"));
    EXPECT_EQ(log.back(), "frame2");
}

Engine::Routine Spawner(Host& host, std::vector<std::string>& log) {
    co_await Engine::NextFrame();
    // The new routine runs to its first wait inside this call, so "begin" comes before "spawned".
    // That wait is not met by the frame already under way; "frame1" follows in the next one.
    host.StartRoutine(Frames(log));
    log.push_back("spawned");
}

TEST_F(RoutineTest, ARoutineStartedByARoutineWaitsForTheNextFrame) {
    host.StartRoutine(Spawner(host, log));
    RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "spawned"}));
    RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "spawned", "frame1", "end1"}));
}

} // namespace
