// The frame loop: one call of Step() is one frame, run in named phases. Hooks and
// routine steps that throw are caught and reported inside the phases; the frame goes on.
#pragma once

#include <vector>

namespace Engine {

class FrameSystem;
class World;

class FrameLoop {
public:
    explicit FrameLoop(World& world);

    // Systems run in the order they were added, at each of their phases. The loop does not
    // own them; they must outlive it or be removed.
    void AddSystem(FrameSystem& system);
    void RemoveSystem(FrameSystem& system);

    // One frame after the given real time passed: input, starts, updates, routines,
    // tweens and animation, drawing, GUI pass, present, end-of-frame routines, destroys,
    // scene load.
    void Step(float unscaledDelta);
    // Runs the given number of frames of fixed length. A frozen clock is advanced in
    // step with them, so that game time and the clock agree.
    void RunFrames(int frames, float frameTime);
    // The application went to the background (true) or came back (false).
    void SetPaused(bool paused);

private:
    template <class Phase>
    void RunSystems(Phase phase);

    World& world_;
    std::vector<FrameSystem*> systems_;
};

} // namespace Engine
