// Draws the UI over the cameras' pictures: every active root canvas in rising sorting
// order, and within one its elements in hierarchy order, parents before children. A
// negative scale mirrors an element. The renderer draws it as one of its overlay passes.
#pragma once

#include "engine/render/OverlayPass.h"

#include <vector>

namespace Engine {

class Canvas;
class GameObject;
class Image;
class Renderer;
class Text;
struct RectFrame;

class CanvasPass : public OverlayPass {
public:
    explicit CanvasPass(const DrawTools& tools) : textures_(tools.textures), texts_(tools.texts), batch_(tools.batch) {}

    int Draw(const World& world, int frameHeight) override;

private:
    void DrawObject(const GameObject& object, const RectFrame& parent, bool canvasRoot);
    void DrawImage(const Image& image, const RectFrame& frame);
    void DrawText(const Text& text, const RectFrame& frame);

    TextureCache& textures_;
    TextCache& texts_;
    GeometryBatch& batch_;
    const World* world_ = nullptr;  // of the pass under way
    int frameHeight_ = 0;
    float canvasScale_ = 1.0f;  // of the canvas being drawn
    int drawn_ = 0;
};

// Has the renderer draw the UI canvases over its cameras' pictures.
void AddCanvasPass(Renderer& renderer);

} // namespace Engine
