// Map cell views: a sprite view that takes its images from one sprite sheet (the framework's
// sheet view) and sits on the map's grid, and the background cell that shows the tile image
// named after its tile number.
#pragma once

#include "framework/view/SpriteSheetBehaviour.h"

#include <string>

namespace Client::Game::View::Map {

class TiledView : public Client::Framework::View::SpriteSheetBehaviour {
public:
    using SpriteSheetBehaviour::SetPosition;

    // Cell (x, y) sits x tiles right and y tiles down from the root.
    void SetPosition(float x, float y);
};

class BgView : public TiledView {
public:
    BgView() : DefaultSpriteName("tile_{:02}") {}

    // Shows "tile_NN" (at least two digits) of the sheet, by the cell's serial tile number.
    void SetSpriteByTiledId(int id);

    const std::string DefaultSpriteName;
};

} // namespace Client::Game::View::Map
