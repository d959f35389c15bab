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
    // A system listed twice would run twice in each phase, so a second add does nothing.
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void FrameLoop::RemoveSystem(FrameSystem& system) { std::erase(systems_, &system); }

template <class Phase>
void FrameLoop::RunSystems(Phase phase) {
    for (FrameSystem* system : systems_) {
        // The try sits inside the loop, so one failing system does not cost the others their turn.
        try {
            (system->*phase)();
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "frame", std::string("engine system failed: ") + e.what());
        }
    }
}

bool FrameLoop::AnyChanged() {
    bool changed = false;
    // Every system is asked, so that each keeps the description of the frame it may draw.
    for (FrameSystem* system : systems_) {
        try {
            changed = system->ChangedSinceDrawn() || changed;
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "frame", std::string("engine system failed: ") + e.what());
            changed = true;
        }
    }
    return changed;
}

void FrameLoop::Step(float unscaledDelta) {
    frameDrawn_ = false;
    Time::Main().BeginFrame(unscaledDelta);
    RunSystems(&FrameSystem::BeforeUpdate);
    world_.RunStarts();
    world_.RunUpdates();
    world_.routines().Resume(RoutineScheduler::Phase::AfterUpdate);
    RunSystems(&FrameSystem::AfterUpdate);
    // A release build's debug windows show nothing: then ImGui's frame is not run at all.
    const bool gui = world_.HasGuiWork();
    bool wanted = policy_ == DrawPolicy::EveryFrame || drawRequested_;
    // A GUI pass is drawn afresh each frame and not described: its frames, and the first
    // one after it (to wipe it off), are drawn.
    if (policy_ == DrawPolicy::WhenChanged) wanted = AnyChanged() || wanted || gui || guiDrawn_;
    const bool held = wanted && pictureHold_ && pictureHold_();
    const bool drawn = wanted && !held;
    drawRequested_ = drawRequested_ && held;  // a held request waits for the next frame
    if (drawn) RunSystems(&FrameSystem::Draw);
    if (gui) {
        RunSystems(&FrameSystem::BeginGui);
        world_.RunGui();
        RunSystems(&FrameSystem::EndGui);
    } else {
        RunSystems(&FrameSystem::SkipGui);
    }
    if (drawn) {
        RunSystems(&FrameSystem::DrawGui);
        RunSystems(&FrameSystem::DrawOver);
        guiDrawn_ = gui;
        ++framesDrawn_;
    }
    // Unchanged, the picture shown is this frame's.
    frameDrawn_ = drawn || (policy_ == DrawPolicy::WhenChanged && !held);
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
    if (frameDrawn_ || policy_ == DrawPolicy::EveryFrame) return;
    RunSystems(&FrameSystem::Draw);
    RunSystems(&FrameSystem::DrawGui);
    RunSystems(&FrameSystem::DrawOver);
    frameDrawn_ = true;
}

} // namespace Engine
