// Draws the frame: each active camera in rising depth (its viewport cleared, then the
// sprites it sees, back to front), then the overlay passes (the UI canvases) on top. Runs as a
// frame system: Draw in the drawing phase, DrawOver after the GUI pass (the screen covers over
// everything), Present at the end of the frame, which shows a frame that was drawn. A camera's
// clear and background layers are kept as one picture while they stay the same (see
// BackdropCache). It can also describe the frame without drawing it, for a loop that draws
// only frames that differ from the last one drawn.
#pragma once

#include "engine/loop/FrameSystem.h"
#include "engine/render/BackdropCache.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/SpritePass.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Engine {

class Camera;
class Display;
class FrameSignature;
class World;

// What the last frame took, and totals since the renderer was made.
struct RenderStats {
    int spritesDrawn = 0;    // last frame, over all cameras
    int uiElementsDrawn = 0; // last frame, by the overlay passes
    int drawCalls = 0;       // in all
    int ownBlends = 0;       // copies blended by the engine instead of SDL, in all
    int keptBands = 0;       // opaque panels with what lies on them copied as kept, in all
};

class Renderer : public FrameSystem {
public:
    // Draws the world's scene on the display, which must outlive the renderer.
    explicit Renderer(Display& display);
    Renderer(Display& display, World& world);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Called by the frame loop in its drawing phase: clears the frame, draws every camera's
    // sprites and then the overlay passes.
    void Draw() override;
    // Describes what Draw would draw now (cameras, sprites, overlays, covers and the pixels
    // of their textures) and tells whether it differs from what the picture shows.
    bool ChangedSinceDrawn() override;
    // After the GUI pass: draws the active ScreenCovers over the frame.
    void DrawOver() override;
    // Called by the frame loop at the end of every frame: shows the frame if it was drawn.
    void Present() override;

    Display& display() const { return display_; }
    FontLibrary& fonts() { return fonts_; }
    const TextureCache& textures() const { return textures_; }
    const TextCache& texts() const { return texts_; }
    const RenderStats& stats() const { return stats_; }
    // Adds a pass drawn over the cameras' pictures every frame, after those added before.
    void AddOverlay(std::unique_ptr<OverlayPass> pass) { overlays_.push_back(std::move(pass)); }
    DrawTools drawTools() { return {textures_, texts_, batch_}; }
    // Whether 1:1 copies onto a frame in memory (Display::frameSurface) are blended by the
    // engine (Blend.h), which gives SDL's pixels faster; off, SDL blends them all (to compare).
    void SetOwnBlends(bool on) { ownBlends_ = on; }
    // The kept backdrop of a camera, or nullptr when it has none.
    const BackdropCache* backdrop(const Camera& camera) const {
        const auto found = backdrops_.find(&camera);
        return found == backdrops_.end() ? nullptr : &found->second.cache;
    }

private:
    struct KeptBackdrop {
        explicit KeptBackdrop(SDL_Renderer* renderer) : cache(renderer) {}
        BackdropCache cache;
        BackdropKey key;  // this frame's, filled anew in the same storage each frame
        int drawn = 0;    // sprites the picture holds
    };

    void BeginFrame();
    // Draws the cameras and overlays, or with a signature only describes them into it.
    void Pass(FrameSignature* describing);
    void ClearFrame();
    void DrawCovers();
    void DescribeCovers(FrameSignature& signature) const;
    bool CoverWithTexture(SDL_Color color);
    SDL_Rect ViewportOf(const Camera& camera) const;
    void DrawCamera(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, FrameSignature* describing);
    void ClearViewport(const Camera& camera);
    void EndFrame();

    Display& display_;
    World& world_;
    TextureCache textures_;
    FontLibrary fonts_;
    TextCache texts_;
    GeometryBatch batch_;
    SpritePass sprites_;
    std::vector<std::unique_ptr<OverlayPass>> overlays_;
    std::unordered_map<const Camera*, KeptBackdrop> backdrops_;
    RenderStats stats_;
    long long frames_ = 0;
    std::optional<std::uint64_t> drawn_;      // the description of the picture drawn last
    std::optional<std::uint64_t> described_;  // this frame's, once taken
    bool presentPending_ = false;             // drawn since last shown
    bool ownBlends_ = true;
};

} // namespace Engine
