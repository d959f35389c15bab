// Draws the UI over the cameras' pictures: every active root canvas in rising sorting
// order, and within one its elements in hierarchy order, parents before children. A
// negative scale mirrors an element.
#pragma once

#include <vector>

namespace Engine {

class Canvas;
class GameObject;
class GeometryBatch;
class Image;
class Text;
class TextCache;
class TextureCache;
class World;
struct RectFrame;

class CanvasPass {
public:
    CanvasPass(TextureCache& textures, TextCache& texts, GeometryBatch& batch)
        : textures_(textures), texts_(texts), batch_(batch) {}

    // Draws onto the whole frame (the viewport must be the full frame). Returns how many
    // elements were drawn.
    int Draw(const World& world, int frameHeight);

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

} // namespace Engine
