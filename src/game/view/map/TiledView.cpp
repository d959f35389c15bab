// Placing map cells on the grid and picking their tile images.
#include "game/view/map/TiledView.h"

#include "game/model/GameConfig.h"

#include <fmt/format.h>

namespace Client::Game::View::Map {

void TiledView::SetPosition(float x, float y) {
    constexpr float size = Client::Game::Model::GameConfig::TileChipSize;
    SetPosition(Engine::Vector3{size * x, -(size * y), 0.0f});
}

void BgView::SetSpriteByTiledId(int id) {
    CreateSprite(spriteSheetFile, fmt::format(fmt::runtime(DefaultSpriteName), id));
}

} // namespace Client::Game::View::Map
