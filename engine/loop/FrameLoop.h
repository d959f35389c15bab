// The frame loop: one call of Step() is one frame, run in named phases. Hooks and
// routine steps that throw are caught and reported inside the phases; the frame goes on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class FrameSystem;
class World;

// Which frames the loop draws.
enum class DrawPolicy {
    EveryFrame,
    // Only frames whose picture differs from the last one drawn (a system says it changed, a
    // GUI is shown or was, or a draw was requested): a window showing a still scene draws
    // nothing and shows nothing new.
    WhenChanged,
    // Only frames asked for with RequestDraw, and pictures drawn on demand with
    // DrawIfNotDrawn: nobody watches (headless).
    OnRequest,
};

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

    // Drawing is the dearest part of a frame and nothing else depends on it, so only the
    // frames that are needed may be drawn; everything else (input, hooks, routines, tweens,
    // animation, the GUI pass's controls) runs in every frame either way.
    void SetDrawPolicy(DrawPolicy policy) { policy_ = policy; }
    DrawPolicy drawPolicy() const { return policy_; }
    // The frame under way, or between frames the next one, is drawn in its drawing phase.
    void RequestDraw() { drawRequested_ = true; }
    // Whether the picture on the display is that of the frame under way (or, between
    // frames, of the last one): it was drawn in its drawing phase or on demand since, or it
    // was found unchanged.
    bool frameDrawn() const { return frameDrawn_; }
    // Frames drawn in their drawing phase, in all.
    long long framesDrawn() const { return framesDrawn_; }
    // For whatever reads the picture: when frames are drawn on request only and this one
    // was not, draws the world as it is now (scene, UI, the last GUI pass and the covers)
    // without showing it. Otherwise the display holds the picture of the last frame, as it
    // always did.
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
    // Whether a system's picture changed since it was drawn last (all are asked).
    bool AnyChanged();

    DrawPolicy policy_ = DrawPolicy::EveryFrame;
    bool drawRequested_ = false;
    bool frameDrawn_ = false;
    bool guiDrawn_ = false;  // the picture drawn last holds a GUI pass
    long long framesDrawn_ = 0;
    std::function<bool()> pictureHold_;
};

} // namespace Engine
