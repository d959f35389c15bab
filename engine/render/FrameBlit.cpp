// The placing and clipping of SDL_RenderCopyF on the software renderer, step by step as
// SDL 2 takes it (the copy's rectangles, the viewport, the clip, SDL_UpperBlit's clipping),
// then the blend of Blend.h.
#include "engine/render/FrameBlit.h"

#include "engine/render/Blend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Engine {
namespace {

using Kind = FrameCopy::Kind;

// Which of them SDL's blitter runs for the texture as it stands; false for any other.

// Which blend SDL's blitter runs for the texture as it stands; None for any other.
bool KindOf(SDL_Texture* texture, Uint32 format, Uint8& alpha, Kind& kind) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 0, g = 0, b = 0;
    if (SDL_GetTextureBlendMode(texture, &mode) != 0 || SDL_GetTextureColorMod(texture, &r, &g, &b) != 0 ||
        (r & g & b) != 0xFF || SDL_GetTextureAlphaMod(texture, &alpha) != 0)
        return false;
    auto is = [&kind](Kind k) {
        kind = k;
        return true;
    };
    if (mode == SDL_BLENDMODE_NONE && alpha == 0xFF) {
        if (format == SDL_PIXELFORMAT_XBGR8888) return is(Kind::Opaque);
        if (format == SDL_PIXELFORMAT_RGBA32) return is(Kind::Copy);
        return false;
    }
    if (mode != SDL_BLENDMODE_BLEND || !SdlBlendsAsOurs()) return false;
    if (format == SDL_PIXELFORMAT_RGBA32 && alpha == 0xFF) return is(Kind::PixelAlpha);
    if (format == SDL_PIXELFORMAT_XBGR8888 && alpha != 0xFF) return is(Kind::SurfaceAlpha);
    return false;
}

std::uintptr_t g_lastStamp = 0;

} // namespace

FramePlan PlanFrameCopy(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, const SDL_Rect* source,
                        const SDL_FRect& target, const Blend::RowSpan* spans, FrameCopy& plan) {
    constexpr FramePlan kSdl = FramePlan::Sdl, kNothing = FramePlan::Nothing;
    if (!renderer || !frame || !texture || frame->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(frame) ||
        SDL_GetRenderTarget(renderer) != nullptr)
        return kSdl;
    float scaleX = 0, scaleY = 0;
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    if (scaleX != 1.0f || scaleY != 1.0f || logicalWidth != 0 || logicalHeight != 0) return kSdl;
    Uint32 format = 0;
    int access = 0, width = 0, height = 0;
    if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
        return kSdl;
    Uint8 alpha = 0xFF;
    Kind kind = Kind::Copy;
    if (!KindOf(texture, format, alpha, kind)) return kSdl;

    // SDL_RenderCopyF: the source within the texture, the target meeting the viewport.
    SDL_Rect from{0, 0, width, height};
    if (source && !SDL_IntersectRect(source, &from, &from)) return kNothing;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    const SDL_FRect inView{0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    if (!SDL_HasIntersectionF(&target, &inView)) return kNothing;
    // The software renderer's copy: whole pixels, 1:1 or scaled (left to SDL).
    SDL_Rect to{static_cast<int>(target.x), static_cast<int>(target.y), static_cast<int>(target.w),
                static_cast<int>(target.h)};
    if (to.w != from.w || to.h != from.h) return kSdl;
    to.x += viewport.x;
    to.y += viewport.y;
    // The surface's clip: the clip rectangle within the viewport, or the viewport, within the frame.
    SDL_Rect clip = viewport;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect set;
        SDL_RenderGetClipRect(renderer, &set);
        set.x += viewport.x;
        set.y += viewport.y;
        SDL_IntersectRect(&viewport, &set, &clip);
    }
    const SDL_Rect whole{0, 0, frame->w, frame->h};
    if (!SDL_IntersectRect(&clip, &whole, &clip)) return kNothing;
    // SDL_UpperBlit's clipping against that.
    int sx = from.x, sy = from.y, w = from.w, h = from.h;
    if (const int dx = clip.x - to.x; dx > 0) w -= dx, to.x += dx, sx += dx;
    if (const int dx = to.x + w - clip.x - clip.w; dx > 0) w -= dx;
    if (const int dy = clip.y - to.y; dy > 0) h -= dy, to.y += dy, sy += dy;
    if (const int dy = to.y + h - clip.y - clip.h; dy > 0) h -= dy;
    if (w <= 0 || h <= 0) return kNothing;

    plan = {kind, texture, sx, sy, SDL_Rect{to.x, to.y, w, h}, alpha, spans};
    return FramePlan::Planned;
}

void RunFrameCopy(SDL_Renderer* renderer, SDL_Surface* frame, const FrameCopy& plan) {
    const int sx = plan.sourceX, sy = plan.sourceY, w = plan.to.w, h = plan.to.h;
    const Kind kind = plan.kind;
    const Uint8 alpha = plan.alpha;
    const Blend::RowSpan* spans = plan.spans;
    SDL_Texture* texture = plan.texture;
    const SDL_Rect to = plan.to;
    // What SDL still holds queued lands first.
    SDL_RenderFlush(renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(pixels) +
                                                           static_cast<std::ptrdiff_t>(sy) * pitch) + sx;
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(frame->pixels) +
                                                 static_cast<std::ptrdiff_t>(to.y) * frame->pitch) + to.x;
    const Blend::RowSpan* rowSpans = nullptr;
    if (spans) {
        // The texture's spans for the rows drawn, counted from the first pixel drawn.
        static thread_local std::vector<Blend::RowSpan> drawn;
        drawn.resize(static_cast<std::size_t>(h));
        for (int row = 0; row < h; ++row)
            drawn[static_cast<std::size_t>(row)] = {spans[sy + row].begin - sx, spans[sy + row].end - sx};
        rowSpans = drawn.data();
    }
    if (kind == Kind::PixelAlpha) Blend::PixelAlpha({in, pitch}, {out, frame->pitch}, w, h, Blend::Best(), rowSpans);
    else if (kind == Kind::SurfaceAlpha) Blend::SurfaceAlpha({in, pitch}, {out, frame->pitch}, w, h, alpha);
    else if (kind == Kind::Opaque) Blend::Opaque({in, pitch}, {out, frame->pitch}, w, h);
    else
        // The same format, unblended: SDL copies the bytes.
        for (int row = 0; row < h; ++row)
            std::memcpy(reinterpret_cast<unsigned char*>(out) + static_cast<std::ptrdiff_t>(row) * frame->pitch,
                        reinterpret_cast<const unsigned char*>(in) + static_cast<std::ptrdiff_t>(row) * pitch,
                        static_cast<std::size_t>(w) * 4);
    SDL_UnlockTexture(texture);
}

bool BlitOntoFrame(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_FRect& target, const Blend::RowSpan* spans) {
    FrameCopy plan;
    const FramePlan planned = PlanFrameCopy(renderer, frame, texture, source, target, spans, plan);
    if (planned == FramePlan::Planned) RunFrameCopy(renderer, frame, plan);
    return planned != FramePlan::Sdl;
}

bool SdlBlendsAsOurs() {
#if defined(__x86_64__)
    static const bool alike = SDL_HasMMX() == SDL_TRUE;
    return alike;
#else
    return false;
#endif
}

void StampTexture(SDL_Texture* texture) {
    if (texture) SDL_SetTextureUserData(texture, reinterpret_cast<void*>(++g_lastStamp));
}

std::uintptr_t StampOf(SDL_Texture* texture) {
    return texture ? reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture)) : 0;
}

} // namespace Engine
