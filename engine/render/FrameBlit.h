// A picture copied 1:1 onto the frame with our own blends instead of SDL's per-pixel loop,
// for the cases they reproduce exactly; SDL keeps every other case.
#pragma once

#include "engine/render/Blend.h"

#include <SDL.h>

namespace Engine {

// Draws `texture` (its `source` rectangle, or all of it) at `target` in the renderer's
// viewport, as SDL_RenderCopyF would onto `frame`, the surface the renderer draws into when
// it has no target texture; true when done so (nothing drawn is done too). False, having
// drawn nothing, for what only SDL draws: another target, a scaled copy, another format or
// blend mode, a colour modulation. `spans`, when given, tells where the texture's rows are
// not clear (one per row of the texture).
bool BlitOntoFrame(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_FRect& target, const Blend::RowSpan* spans = nullptr);

} // namespace Engine
