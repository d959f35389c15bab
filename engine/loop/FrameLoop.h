// The frame loop: one call of Step() is one frame, run in named phases. Hooks and
// routine steps that throw are caught and reported inside the phases; the frame goes on.
#pragma once

#include <functional>
#include <utility>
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

    // Drawing is the dearest part of a frame and nothing else depends on it, so a loop that
    // nobody watches (headless) may draw only the frames that are looked at. On (the
    // default): every frame runs its drawing phases. Off: only frames asked for with
    // RequestDraw, and pictures drawn on demand with DrawIfNotDrawn.
    void SetDrawEveryFrame(bool everyFrame) { drawEveryFrame_ = everyFrame; }
    bool drawsEveryFrame() const { return drawEveryFrame_; }
    // The frame under way, or between frames the next one, is drawn in its drawing phase.
    void RequestDraw() { drawRequested_ = true; }
    // Whether the picture on the display is that of the frame under way (or, between
    // frames, of the last one): it was drawn in its drawing phase or on demand since.
    bool frameDrawn() const { return frameDrawn_; }
    // For whatever reads the picture: when frames are drawn on request only and this one
    // was not, draws the world as it is now (scene, UI and the last GUI pass) without
    // showing it. Drawing every frame, the display keeps the last frame drawn, as it always did.
    void DrawIfNotDrawn();
    // A display that must not show a frame yet says so here (a page whose store is still
    // copying the frame's save point to the browser's storage): while `held` answers true,
    // frames run without their drawing phases, and a frame asked for is drawn by the first
    // frame after the hold. Empty: never held.
    void SetPictureHold(std::function<bool()> held) { pictureHold_ = std::move(held); }

private:
    template <class Phase>
    void RunSystems(Phase phase);

    World& world_;
    std::vector<FrameSystem*> systems_;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;
    bool frameDrawn_ = false;
    std::function<bool()> pictureHold_;
};

} // namespace Engine
