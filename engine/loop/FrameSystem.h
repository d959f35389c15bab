// An engine system that the frame loop runs at fixed points of every frame: input before
// the updates, tweens and animation after them, drawing, and the GUI pass on top.
#pragma once

namespace Engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;

    // Before any component's Update: read this frame's input.
    virtual void BeforeUpdate() {}
    // After the updates and routines: advance tweens and animations.
    virtual void AfterUpdate() {}
    // Draw the scene.
    virtual void Draw() {}
    // Open the GUI pass (before the components' OnGUI hooks) and close it (after them).
    virtual void BeginGui() {}
    virtual void EndGui() {}
    // The frame is complete: show it.
    virtual void Present() {}
};

} // namespace Engine
