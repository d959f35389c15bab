// Drawing tests' common ground: a headless display with the renderer on a frame loop, and
// a look at the pixels of the frame drawn last.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/HeadlessDisplay.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasPass.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace Testing {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba, Rgba) = default;
    // Every channel within the tolerance.
    bool Near(Rgba other, int tolerance = 3) const {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance && std::abs(a - other.a) <= tolerance;
    }
};

inline std::ostream& operator<<(std::ostream& out, Rgba c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The pixels of one frame, read from the display.
class FrameProbe {
public:
    explicit FrameProbe(const Engine::Display& display) : pixels_(display.ReadPixels()) {}

    bool valid() const { return pixels_ != nullptr; }
    int width() const { return pixels_->w; }
    int height() const { return pixels_->h; }
    // x from the left, y from the top, as SDL counts.
    Rgba At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(pixels_->pixels) + y * pixels_->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of the region (whole frame by default) that satisfy the test.
    int Count(const std::function<bool(Rgba)>& test, SDL_Rect region = {0, 0, -1, -1}) const {
        if (region.w < 0) region = {0, 0, width(), height()};
        int count = 0;
        for (int y = region.y; y < region.y + region.h; ++y)
            for (int x = region.x; x < region.x + region.w; ++x)
                if (test(At(x, y))) ++count;
        return count;
    }
    const SDL_Surface* surface() const { return pixels_.get(); }

private:
    Engine::SurfacePtr pixels_;
};

// A headless frame with the renderer (drawing the UI too) registered on a frame loop.
class DrawingTest : public EngineTest {
protected:
    explicit DrawingTest(int width = 640, int height = 1136) : display(width, height) {
        Engine::AddCanvasPass(renderer);
        loop.AddSystem(renderer);
    }

    void DrawFrames(int frames = 1) { loop.RunFrames(frames, 1.0f / 60.0f); }
    FrameProbe Frame() const { return FrameProbe(display); }

    // A camera on the z axis looking at the origin from `distance` in front.
    Engine::Camera& AddCamera(bool orthographic, float distance = 10.0f, Engine::Color background = {0, 0, 1, 1}) {
        auto& object = Engine::World::Current().CreateObject("Camera");
        object.transform().SetLocalPosition({0, 0, -distance});
        auto& camera = object.AddComponent<Engine::Camera>();
        camera.orthographic = orthographic;
        camera.backgroundColor = background;
        return camera;
    }

    Engine::HeadlessDisplay display;
    Engine::Renderer renderer{display};
    Engine::FrameLoop loop{Engine::World::Current()};
};

} // namespace Testing
