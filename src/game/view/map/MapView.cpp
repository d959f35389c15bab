// Building the background grid of a map layer.
#include "game/view/map/MapView.h"

#include "log/Debug.h"

namespace Client::Game::View::Map {

// Checks the map, the sheet and the layer before touching bgViewArray, so a failure in any of them
// leaves the cells of an earlier build in place.
bool Map2DView::CreateSprite(const std::shared_ptr<Client::Framework::Tiled::TiledMap>& tiledMap,
                             const std::string& layerName, const std::string& tileSetName) {
    if (!tiledMap) {
        Debug::Assert(false, "Map2DView: no map to build");
        return false;
    }
    const auto* layer = tiledMap->GetLayer(layerName);
    tiledMap->GetTileset(tileSetName);  // asserted when missing; the images go by serial number
    auto sheet = spriteSheetPathDict.find(layerName);
    if (sheet == spriteSheetPathDict.end()) {
        Debug::Assert(false, "Map2DView: no sprite sheet set for layer [" + layerName + "]");
        return false;
    }
    if (!layer) return false;
    Client::Framework::ObjectPool& pool = objectPool ? *objectPool : Client::Framework::ObjectPool::Instance();

    // Columns come first: a layer 3 wide and 2 high gives 3 vectors of 2 empty refs. A negative
    // size counts as 0, because cast to size_t it would ask for a huge array; the loops then make
    // no cells and the result is true.
    bgViewArray.assign(static_cast<std::size_t>(std::max(layer->width, 0)),
                       std::vector<Engine::Ref<BgView>>(static_cast<std::size_t>(std::max(layer->height, 0))));
    Debug::Log("tiledMapData:" + tiledMap->ToString() + " size" + std::to_string(layer->width) + " / " +
               std::to_string(layer->height));
    for (int y = 0; y < layer->height; ++y) {
        for (int x = 0; x < layer->width; ++x) {
            const int id = layer->GetSerialtileId(x, y);
            BgView* cell = pool.CreateObject<BgView>(bgObjectTemplate);
            // An assertion does not stop the program, so this return is what keeps the null cell
            // from being used below.
            if (!cell) {
                Debug::Assert(false, "Map2DView: the cell template has no BgView");
                return false;
            }
            cell->gameObject().SetParent(tiledBgRootTransform.get(), false);
            // The sheet is set before the tile, which is looked up in it by name: id 7 picks
            // tile_07.
            cell->SetSpriteSheetFile(sheet->second);
            cell->SetSpriteByTiledId(id);
            cell->SetPosition(static_cast<float>(x), static_cast<float>(y));
            bgViewArray[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = cell->RefTo<BgView>();
        }
    }
    return true;
}

} // namespace Client::Game::View::Map
