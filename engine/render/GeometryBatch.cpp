#include "engine/render/GeometryBatch.h"

#include "engine/core/Console.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/FrameBlit.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Engine {
namespace {

// How far off an upright rectangle a quad's corners may be, in pixels and texture fractions.
constexpr float kUprightPixels = 0.01f;
constexpr float kUprightTexture = 1e-5f;

// Plain rectangles are drawn in strips of this many rows.
constexpr int kPlainStrip = 32;

int TopLeftMost(std::span<const SDL_Vertex> polygon) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(polygon.size()); ++i)
        if (polygon[i].position.x + polygon[i].position.y < polygon[best].position.x + polygon[best].position.y) best = i;
    return best;
}

// Vertices are mixed into signatures as bytes: they must hold no padding.
static_assert(sizeof(SDL_Vertex) == 2 * sizeof(SDL_FPoint) + sizeof(SDL_Color));

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

} // namespace

SDL_Color ToSdlColor(Color color) {
    auto channel = [](float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

bool GeometryBatch::CopyScaled(SDL_Texture* texture, std::span<const SDL_Vertex> polygon, int pivot) {
    if (!textures_ || !textures_->scalesAhead() || polygon.size() != 4) return false;
    if (!texture) return FillPlain(polygon, pivot);
    const SDL_Vertex& a = polygon[pivot];
    const SDL_Vertex& b = polygon[(pivot + 1) % 4];
    const SDL_Vertex& c = polygon[(pivot + 2) % 4];
    const SDL_Vertex& d = polygon[(pivot + 3) % 4];
    // Upright: the other two corners are (c.x, a.y) and (a.x, c.y), their texture
    // coordinates likewise, and one colour. A sprite turned square to a perspective camera
    // lands a rounding error off upright; within a hundredth of a pixel it counts as upright
    // (SDL would otherwise fill its two triangles texel by texel).
    auto near = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
    auto corner = [&](const SDL_Vertex& v, const SDL_Vertex& forX, const SDL_Vertex& forY) {
        return near(v.position.x, forX.position.x, kUprightPixels) && near(v.position.y, forY.position.y, kUprightPixels) &&
               near(v.tex_coord.x, forX.tex_coord.x, kUprightTexture) && near(v.tex_coord.y, forY.tex_coord.y, kUprightTexture) &&
               SameColor(v.color, a.color);
    };
    const bool upright = (corner(b, c, a) && corner(d, a, c)) || (corner(b, a, c) && corner(d, c, a));
    if (!upright || !SameColor(c.color, a.color) || !(a.position.x < c.position.x) || !(a.position.y < c.position.y))
        return false;
    int textureWidth = 0, textureHeight = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) return false;
    // The source and target rectangles as SDL's software renderer takes them from the quad.
    SDL_Rect source{static_cast<int>(a.tex_coord.x * static_cast<float>(textureWidth)),
                    static_cast<int>(a.tex_coord.y * static_cast<float>(textureHeight)), 0, 0};
    source.w = static_cast<int>(c.tex_coord.x * static_cast<float>(textureWidth) - static_cast<float>(source.x));
    source.h = static_cast<int>(c.tex_coord.y * static_cast<float>(textureHeight) - static_cast<float>(source.y));
    const bool flipX = source.w < 0, flipY = source.h < 0;
    if (flipX) source.w = -source.w, source.x -= source.w;
    if (flipY) source.h = -source.h, source.y -= source.h;
    const SDL_FRect target{a.position.x, a.position.y, c.position.x - a.position.x, c.position.y - a.position.y};
    const int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
    const bool tinted = !SameColor(a.color, SDL_Color{255, 255, 255, 255});
    if (source.w == 0 || source.h == 0) return false;
    SDL_Texture* copy = nullptr;
    const SDL_Rect* from = nullptr;
    if (!flipX && !flipY && !tinted && source.w == width && source.h == height) {
        // Drawn 1:1: a plain blit of the picture itself (as triangles SDL would fill it
        // texel by texel, far slower).
        copy = texture;
        from = &source;
    } else {
        copy = textures_->Scaled(texture, source, width, height, flipX, flipY, a.color);
    }
    if (!copy) return false;
    FlushGeometry();
    ++drawCalls_;
    if (from) {
        SDL_SetTextureColorMod(copy, 255, 255, 255);
        SDL_SetTextureAlphaMod(copy, 255);
    }
    if (Copy(copy, from, target) != 0 && !reported_) {
        reported_ = true;
        Console::Report(LogLevel::Error, "render", std::string("drawing failed: ") + SDL_GetError());
    }
    return true;
}

bool GeometryBatch::FillPlain(std::span<const SDL_Vertex> polygon, int pivot) {
    const SDL_Vertex& a = polygon[pivot];
    const SDL_Vertex& c = polygon[(pivot + 2) % 4];
    for (const SDL_Vertex& v : polygon)
        if (!SameColor(v.color, a.color) || (v.position.x != a.position.x && v.position.x != c.position.x) ||
            (v.position.y != a.position.y && v.position.y != c.position.y))
            return false;
    if (!(a.position.x < c.position.x) || !(a.position.y < c.position.y)) return false;
    // The pixels SDL's software renderer fills for the rectangle: truncated, at least one.
    const SDL_FRect target{std::trunc(a.position.x), std::trunc(a.position.y),
                           std::max(std::trunc(c.position.x - a.position.x), 1.0f),
                           std::max(std::trunc(c.position.y - a.position.y), 1.0f)};
    // A strip of the colour, blitted as often as the rectangle is tall: one row of strips
    // serves any height, so that a full-screen panel costs no full-screen copy.
    const int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
    const int stripHeight = std::min(height, kPlainStrip);
    SDL_Texture* white = textures_->White();
    SDL_Texture* copy = white ? textures_->Scaled(white, SDL_Rect{0, 0, 4, 4}, width, stripHeight, false, false, a.color)
                              : nullptr;
    if (!copy) return false;
    FlushGeometry();
    CloseBand();
    ++drawCalls_;
    SDL_SetTextureAlphaMod(copy, a.color.a);
    SDL_SetTextureBlendMode(copy, a.color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // An opaque panel on a headless frame opens a band (see the header).
    if (a.color.a == 255 && frame_) {
        band_.open = band_.leading = true;
        band_.draws.clear();
    }
    const int left = static_cast<int>(target.x), top = static_cast<int>(target.y);
    for (int row = 0; row < height; row += stripHeight) {
        const SDL_Rect part{0, 0, width, std::min(stripHeight, height - row)};
        const SDL_Rect at{left, top + row, part.w, part.h};
        Copy(copy, &part, SDL_FRect{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                                    static_cast<float>(at.h)});
    }
    band_.leading = false;
    return true;
}

int GeometryBatch::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target) {
    const Blend::RowSpan* spans = textures_ ? textures_->SpansOf(texture) : nullptr;
    FrameCopy copy;
    const FramePlan planned = PlanFrameCopy(renderer_, frame_, texture, source, target, spans, copy);
    if (band_.open) {
        if (planned == FramePlan::Planned && BandTakes(copy, StampOf(texture))) {
            ++ownBlends_;
            return 0;
        }
        CloseBand();
    }
    if (planned == FramePlan::Sdl) return SDL_RenderCopyF(renderer_, texture, source, &target);
    if (planned == FramePlan::Planned) RunFrameCopy(renderer_, frame_, copy);
    ++ownBlends_;
    return 0;
}

bool GeometryBatch::BandTakes(const FrameCopy& copy, std::uintptr_t stamp) {
    if (stamp == 0) return false;  // a texture that may change
    SDL_Rect& rect = band_.rect;
    const SDL_Rect& to = copy.to;
    if (band_.leading) {
        // The panel's strips, each below the last and as wide: together they cover the band.
        if (copy.kind != FrameCopy::Kind::Opaque) return false;
        if (band_.draws.empty()) rect = to;
        else if (to.x == rect.x && to.w == rect.w && to.y == rect.y + rect.h) rect.h += to.h;
        else return false;
    } else if (to.x < rect.x || to.y < rect.y || to.x + to.w > rect.x + rect.w || to.y + to.h > rect.y + rect.h) {
        return false;
    }
    band_.draws.emplace_back(copy, stamp);
    return true;
}

void GeometryBatch::CloseBand() {
    if (!band_.open) return;
    band_.open = band_.leading = false;
    if (band_.draws.empty()) return;
    const SDL_Rect rect = band_.rect;
    std::vector<BandKey> keys;
    keys.reserve(band_.draws.size());
    for (const auto& [copy, stamp] : band_.draws)
        keys.push_back({stamp, copy.kind, copy.sourceX, copy.sourceY, copy.to.x, copy.to.y, copy.to.w, copy.to.h, copy.alpha});
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KeptBand& band) {
        return band.frame == frame_ && SDL_RectEquals(&band.rect, &rect);
    });
    if (found == kept_.end()) {
        // A few panels at most; the one longest unused gives way.
        constexpr std::size_t kBands = 4;
        if (kept_.size() >= kBands)
            kept_.erase(std::min_element(kept_.begin(), kept_.end(),
                                         [](const KeptBand& a, const KeptBand& b) { return a.used < b.used; }));
        kept_.push_back(KeptBand{frame_, rect, {}, {}, {}, false, 0});
        found = kept_.end() - 1;
    }
    KeptBand& kept = *found;
    kept.used = ++bands_;
    const std::size_t rowBytes = static_cast<std::size_t>(rect.w) * 4;
    auto row = [&](int y) {
        return static_cast<unsigned char*>(frame_->pixels) + static_cast<std::ptrdiff_t>(rect.y + y) * frame_->pitch +
               static_cast<std::ptrdiff_t>(rect.x) * 4;
    };
    if (kept.valid && kept.drawn == keys) {
        SDL_RenderFlush(renderer_);
        for (int y = 0; y < rect.h; ++y)
            std::memcpy(row(y), kept.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.w), rowBytes);
        ++keptBands_;
        band_.draws.clear();
        return;
    }
    for (const auto& [copy, stamp] : band_.draws) RunFrameCopy(renderer_, frame_, copy);
    band_.draws.clear();
    // Kept once drawn the same way twice running: a band that changes every frame costs no copy.
    const bool settled = kept.last == keys;
    kept.valid = false;
    kept.last = keys;
    if (!settled) return;
    kept.pixels.resize(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
    for (int y = 0; y < rect.h; ++y)
        std::memcpy(kept.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.w), row(y), rowBytes);
    kept.drawn = std::move(keys);
    kept.valid = true;
}

void GeometryBatch::AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon) {
    if (polygon.size() < 3) return;
    if (describing_) {
        // The texture by identity: its pixels change only through an upload, which the
        // renderer's signature counts.
        describing_->Mix(texture);
        describing_->Mix(polygon.data(), polygon.size_bytes());
        return;
    }
    if (polygon.size() == 4 && CopyScaled(texture, polygon, TopLeftMost(polygon))) return;
    if (texture != texture_) {
        FlushGeometry();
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
    FlushGeometry();
    CloseBand();
}

void GeometryBatch::FlushGeometry() {
    if (indices_.empty()) return;
    CloseBand();  // drawn before what follows it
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
