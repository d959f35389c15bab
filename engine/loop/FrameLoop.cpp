#include "engine/loop/FrameLoop.h"

#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameSystem.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>

namespace Engine {

FrameLoop::FrameLoop(World& world) : world_(world) {}

void FrameLoop::AddSystem(FrameSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void FrameLoop::RemoveSystem(FrameSystem& system) { std::erase(systems_, &system); }

template <class Phase>
void FrameLoop::RunSystems(Phase phase) {
    for (FrameSystem* system : systems_) {
        try {
            (system->*phase)();
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "frame", std::string("engine system failed: ") + e.what());
        }
    }
}

void FrameLoop::Step(float unscaledDelta) {
    frameDrawn_ = false;
    Time::Main().BeginFrame(unscaledDelta);
    RunSystems(&FrameSystem::BeforeUpdate);
    world_.RunStarts();
    world_.RunUpdates();
    world_.routines().Resume(RoutineScheduler::Phase::AfterUpdate);
    RunSystems(&FrameSystem::AfterUpdate);
    const bool wanted = drawEveryFrame_ || drawRequested_;
    const bool held = wanted && pictureHold_ && pictureHold_();
    const bool drawn = wanted && !held;
    drawRequested_ = drawRequested_ && held;  // a held request waits for the next frame
    if (drawn) RunSystems(&FrameSystem::Draw);
    // A release build's debug windows show nothing: then ImGui's frame is not run at all.
    if (world_.HasGuiWork()) {
        RunSystems(&FrameSystem::BeginGui);
        world_.RunGui();
        RunSystems(&FrameSystem::EndGui);
    } else {
        RunSystems(&FrameSystem::SkipGui);
    }
    if (drawn) RunSystems(&FrameSystem::DrawGui);
    frameDrawn_ = drawn;
    RunSystems(&FrameSystem::Present);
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

void FrameLoop::DrawIfNotDrawn() {
    if (frameDrawn_ || drawEveryFrame_) return;
    RunSystems(&FrameSystem::Draw);
    RunSystems(&FrameSystem::DrawGui);
    frameDrawn_ = true;
}

} // namespace Engine
