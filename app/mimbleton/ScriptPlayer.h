// Plays a script's steps at their game times, as a frame system that runs after the GUI
// pass: input it injects reaches the next frame, and screenshots and dumps are taken of
// the frame just drawn.
#pragma once

#include "mimbleton/Script.h"

#include "engine/input/InputInjector.h"
#include "engine/loop/FrameSystem.h"
#include "engine/math/Vector.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace Engine {
class Runtime;
}

namespace App {

// What the game offers the script beyond the engine.
struct ScriptHooks {
    // Where on the screen the pet with this record id is, when there is one to touch.
    std::function<std::optional<Engine::Vector2>(std::int32_t)> petScreenPosition;
    // As closing the window: save, flush and quit.
    std::function<void()> quit;
};

class ScriptPlayer : public Engine::FrameSystem {
public:
    ScriptPlayer(Engine::Runtime& runtime, std::vector<ScriptStep> steps, ScriptHooks hooks);

    // After this frame's input: start the steps that are due, and finish the taps begun
    // the frame before.
    void BeforeUpdate() override;
    // After drawing: take the screenshots and dumps asked for this frame.
    void Present() override;

    bool finished() const { return next_ >= steps_.size() && releases_.empty(); }

private:
    void Run(const ScriptStep& step);
    void Press(Engine::Vector2 screen);
    void Click(const ScriptStep& step);
    Engine::Vector2 CanvasToScreen(Engine::Vector2 canvas) const;

    Engine::Runtime& runtime_;
    std::vector<ScriptStep> steps_;
    ScriptHooks hooks_;
    Engine::InputInjector injector_;
    std::size_t next_ = 0;
    double elapsed_ = 0.0;
    std::vector<Engine::Vector2> releases_;
    std::vector<std::int32_t> releaseKeys_;  // pressed this frame, released the next
    std::vector<const ScriptStep*> afterDraw_;
};

} // namespace App
