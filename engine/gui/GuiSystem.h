// The immediate-mode GUI pass (Dear ImGui): opened before the components' OnGUI hooks,
// drawn through the SDL_Renderer on top of the scene and the UI. In a window the SDL2
// platform back end feeds it; headless, the screen size and frame time do. Its font atlas
// (thousands of Japanese glyphs, megabytes of pixels) is built only once a hook first
// draws: until then a tiny stand-in atlas serves the empty frames.
#pragma once

#include "engine/loop/FrameSystem.h"

#include <SDL.h>

struct ImGuiContext;

namespace Engine {

class Display;

struct GuiOptions {
    // Load the game's Japanese font into the GUI (the debug tools show game text).
    bool japaneseGlyphs = true;
    float fontSize = 16.0f;
};

class GuiSystem : public FrameSystem {
public:
    // The display must outlive the system.
    explicit GuiSystem(Display& display, const GuiOptions& options = {});
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    // Hands an input event to the GUI. True when the GUI wants it for itself (the pointer is
    // over a GUI window, or a GUI field has the keyboard), so the game should ignore it.
    bool ProcessEvent(const SDL_Event& event);

    // Called by the frame loop before the components' OnGUI hooks: starts a GUI frame.
    void BeginGui() override;
    // Called by the frame loop after the OnGUI hooks: closes the GUI frame.
    void EndGui() override;
    // Called by the frame loop in a frame without a GUI pass: the GUI neither draws nor
    // keeps any input until the next pass.
    void SkipGui() override;
    // Called by the frame loop when the frame is drawn: draws the GUI frame last closed.
    void DrawGui() override;

    ImGuiContext* context() const { return context_; }
    // Whether the GUI's own font has been loaded (after the first frame a hook drew in).
    bool fontLoaded() const { return fontLoaded_; }

private:
    void LoadFont();
    // The fonts' pixels live in the renderer's texture once it is made: the atlas's copies go.
    void DropAtlasPixels();
    void FeedHeadlessFrame();
    bool FeedHeadlessEvent(const SDL_Event& event);

    Display& display_;
    GuiOptions options_;
    ImGuiContext* context_ = nullptr;
    bool fontLoaded_ = false;
    bool platformBackend_ = false;
    bool rendererBackend_ = false;
    bool frameOpen_ = false;
    bool skipped_ = false;
};

} // namespace Engine
