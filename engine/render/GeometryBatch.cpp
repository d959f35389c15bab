#include "engine/render/GeometryBatch.h"

#include "engine/core/Console.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {
namespace {

int TopLeftMost(std::span<const SDL_Vertex> polygon) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(polygon.size()); ++i)
        if (polygon[i].position.x + polygon[i].position.y < polygon[best].position.x + polygon[best].position.y) best = i;
    return best;
}

} // namespace

SDL_Color ToSdlColor(Color color) {
    auto channel = [](float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void GeometryBatch::AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon) {
    if (polygon.size() < 3) return;
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
    const int first = static_cast<int>(vertices_.size());
    const int count = static_cast<int>(polygon.size());
    vertices_.insert(vertices_.end(), polygon.begin(), polygon.end());
    // SDL's software renderer blits a rectangle given as two triangles fanned from its
    // top-left or bottom-right corner, far faster than it fills triangles; so a
    // quadrilateral's fan starts at its top-left-most corner.
    const int pivot = count == 4 ? TopLeftMost(polygon) : 0;
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(first + pivot);
        indices_.push_back(first + (pivot + i) % count);
        indices_.push_back(first + (pivot + i + 1) % count);
    }
}

void GeometryBatch::Flush() {
    if (indices_.empty()) return;
    ++drawCalls_;
    // Untextured geometry blends by the renderer's draw mode, which clears leave at none.
    if (!texture_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // An opaque picture drawn faded needs blending for this once.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    const bool fadeOpaque = texture_ && SDL_GetTextureBlendMode(texture_, &mode) == 0 && mode == SDL_BLENDMODE_NONE &&
                            std::any_of(vertices_.begin(), vertices_.end(), [](const SDL_Vertex& v) { return v.color.a < 255; });
    if (fadeOpaque) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0 && !reported_) {
        reported_ = true;  // once: a failing renderer would fail every frame
        Console::Report(LogLevel::Error, "render", std::string("drawing failed: ") + SDL_GetError());
    }
    if (fadeOpaque) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    vertices_.clear();
    indices_.clear();
}

} // namespace Engine
