// A pass the renderer draws on the whole frame over the cameras' pictures, each frame in the
// order the passes were added. What is drawn on top (the UI canvases) lives above the
// renderer and registers itself with it.
#pragma once

namespace Engine {

class GeometryBatch;
class TextCache;
class TextureCache;
class World;

// What an overlay pass draws with: the renderer's caches and its batch.
struct DrawTools {
    TextureCache& textures;
    TextCache& texts;
    GeometryBatch& batch;
};

class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    // Draws onto the whole frame (the viewport is the full frame). Returns how many
    // elements were drawn.
    virtual int Draw(const World& world, int frameHeight) = 0;
};

} // namespace Engine
