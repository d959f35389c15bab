// The frame loop: one call of Step() is one frame, run in named phases. Hooks and
// routine steps that throw are caught and reported inside the phases; the frame goes on.
#pragma once

#include <functional>

namespace Engine {

class World;

class FrameLoop {
public:
    explicit FrameLoop(World& world);

    // One frame after the given real time passed:
    // starts, updates, routines, GUI pass, end-of-frame routines, destroys, scene load.
    void Step(float unscaledDelta);
    // Runs the given number of frames of fixed length. A frozen clock is advanced in
    // step with them, so that game time and the clock agree.
    void RunFrames(int frames, float frameTime);
    // The application went to the background (true) or came back (false).
    void SetPaused(bool paused);

private:
    World& world_;
};

} // namespace Engine
