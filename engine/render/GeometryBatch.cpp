#include "engine/render/GeometryBatch.h"

#include "engine/core/Console.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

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
    vertices_.insert(vertices_.end(), polygon.begin(), polygon.end());
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        indices_.push_back(first);
        indices_.push_back(first + i);
        indices_.push_back(first + i + 1);
    }
}

void GeometryBatch::Flush() {
    if (indices_.empty()) return;
    ++drawCalls_;
    if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0 && !reported_) {
        reported_ = true;  // once: a failing renderer would fail every frame
        Console::Report(LogLevel::Error, "render", std::string("drawing failed: ") + SDL_GetError());
    }
    vertices_.clear();
    indices_.clear();
}

} // namespace Engine
