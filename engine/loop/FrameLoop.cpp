#include "engine/loop/FrameLoop.h"

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace Engine {

FrameLoop::FrameLoop(World& world) : world_(world) {}

void FrameLoop::Step(float unscaledDelta) {
    Time::Main().BeginFrame(unscaledDelta);
    world_.RunStarts();
    world_.RunUpdates();
    world_.routines().Resume(RoutineScheduler::Phase::AfterUpdate);
    world_.RunGui();
    world_.routines().Resume(RoutineScheduler::Phase::EndOfFrame);
    world_.ApplyDestroys();
    world_.ApplySceneLoad();
}

void FrameLoop::RunFrames(int frames, float frameTime) {
    Clock& clock = Clock::Main();
    for (int i = 0; i < frames; ++i) {
        if (clock.frozen()) clock.Advance(frameTime);
        Step(frameTime);
    }
}

void FrameLoop::SetPaused(bool paused) { world_.NotifyPause(paused); }

} // namespace Engine
