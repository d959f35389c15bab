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
    // Drawing only the frames that changed (DrawPolicy::WhenChanged), asked once a frame
    // before the drawing phase: whether what Draw would draw now differs from the picture
    // drawn last. True when in doubt.
    virtual bool ChangedSinceDrawn() { return false; }
    // Draw the scene. Only in frames that are drawn (see FrameLoop::SetDrawPolicy), and
    // again whenever a frame is drawn on demand.
    virtual void Draw() {}
    // Open the GUI pass (before the components' OnGUI hooks) and close it (after them).
    // These run in every frame, drawn or not: the GUI's controls are read in them.
    virtual void BeginGui() {}
    virtual void EndGui() {}
    // In place of both when no component wants the GUI this frame: nothing is open, drawn
    // or captured by it.
    virtual void SkipGui() {}
    // Draw the GUI pass just closed over the scene; with Draw, only when the frame is drawn.
    virtual void DrawGui() {}
    // Draw what lies over everything (the scene fades); with Draw, only when the frame is drawn.
    virtual void DrawOver() {}
    // The frame is complete (drawn or not): show it if it was drawn.
    virtual void Present() {}
};

} // namespace Engine
