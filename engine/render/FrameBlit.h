// A picture copied 1:1 onto the frame with our own blends instead of SDL's per-pixel loop,
// for the cases they reproduce exactly; SDL keeps every other case.
#pragma once

#include "engine/render/Blend.h"

#include <SDL.h>

#include <cstdint>

namespace Engine {

// One copy onto the frame as worked out from the renderer's state: what lands where.
struct FrameCopy {
    enum class Kind { PixelAlpha, SurfaceAlpha, Opaque, Copy };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    int sourceX = 0, sourceY = 0;  // the first texel drawn
    SDL_Rect to{};                 // the pixels of the frame written, clipped
    Uint8 alpha = 0xFF;
    const Blend::RowSpan* spans = nullptr;  // the texture's, one per row, or nullptr
};

// What a copy comes to: SDL's to draw, nothing to draw (all clipped away), or `plan`.
enum class FramePlan { Sdl, Nothing, Planned };

// Works out `texture` (its `source` rectangle, or all of it) at `target` in the renderer's
// viewport, as SDL_RenderCopyF would onto `frame`, the surface the renderer draws into when
// it has no target texture. Sdl for what only SDL draws: another target, a scaled copy,
// another format or blend mode, a colour modulation. `spans`, when given, tells where the
// texture's rows are not clear.
FramePlan PlanFrameCopy(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, const SDL_Rect* source,
                        const SDL_FRect& target, const Blend::RowSpan* spans, FrameCopy& plan);
// Draws a planned copy (after what SDL still holds queued).
void RunFrameCopy(SDL_Renderer* renderer, SDL_Surface* frame, const FrameCopy& plan);

// Both at once: true when drawn so (nothing drawn is done too), false for SDL to draw.
bool BlitOntoFrame(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_FRect& target, const Blend::RowSpan* spans = nullptr);

// Whether SDL blends here as Blend.h does: its x86-64 MMX blitter, which it takes when the
// processor has MMX. Elsewhere (a page, another processor) SDL's plain C blend rounds
// otherwise, and only the unblended copies are taken over.
bool SdlBlendsAsOurs();

// A texture whose pixels never change once made is stamped with a number of its own, for
// kept pictures to tell it from any other (a texture made later where it lay included);
// 0 for one never stamped.
void StampTexture(SDL_Texture* texture);
std::uintptr_t StampOf(SDL_Texture* texture);

} // namespace Engine
