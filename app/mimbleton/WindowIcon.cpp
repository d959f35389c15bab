/*
 * Cuts one frame of the squirrel out of its sprite sheet into a surface of its own and hands that
 * to the display, returning quietly, with no icon set, as soon as something is missing.
 */
#include "mimbleton/WindowIcon.h"

#include "engine/platform/Display.h"
#include "engine/render/Sprite.h"
#include "game/scene/build/UiParts.h"

#include <SDL.h>

#include <cstring>

namespace App {

void SetWindowIcon(Engine::Display& display) {
    if (display.kind() != Engine::DisplayKind::Window) return;
    auto sprite = Client::Game::Scene::Build::LoadSprite("Sprites/Squirrel:idle_0");
    SDL_Surface* sheet = sprite ? sprite->texture()->surface() : nullptr;
    if (!sheet) return;
    const Engine::Rect& frame = sprite->rect();
    const int x = static_cast<int>(frame.x), y = static_cast<int>(frame.y);
    const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
    // The copy below does no bounds checks of its own: on a sheet 64 wide, a frame from x 48 with
    // width 32 would end at 80, so it is refused.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > sheet->w || y + height > sheet->h) return;
    Engine::SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!icon) return;
    // Row by row, so that the sheet's alpha is kept as it is (a blit would blend it).
    const auto* from = static_cast<const unsigned char*>(sheet->pixels);
    auto* to = static_cast<unsigned char*>(icon->pixels);
    // Each surface steps by its own pitch, as rows may be padded differently.
    for (int row = 0; row < height; ++row)
        std::memcpy(to + row * icon->pitch, from + (y + row) * sheet->pitch + x * 4, static_cast<std::size_t>(width) * 4);
    display.SetIcon(*icon);
}

} // namespace App
