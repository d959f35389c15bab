// Loading a map and handing it to the scene's map view.
#include "game/controller/map/MapManager.h"

#include "log/Debug.h"

namespace Client::Game::Controller::Map {

using Client::Framework::Tiled::TiledBase;
using Client::Framework::Tiled::TiledMap;

// The view is a scene object set from outside, so a call before it is set asserts and changes
// nothing.
void MapManager::SetSpriteSheet(const std::string& layer, const std::string& path) {
    if (!mapView) {
        Debug::Assert(false, "MapManager: no map view");
        return;
    }
    mapView->SetSpriteSheet(layer, path);
}

std::shared_ptr<TiledMap> MapManager::CreateWorldFromTextAsset(const Engine::TextAsset& mapData) {
    auto map = TiledBase::Load<TiledMap>(mapData);
    // A failed load leaves tiledMap as it was, and the null goes back to the caller.
    if (map) CreateWorldFromTiledMap(map);
    return map;
}

void MapManager::CreateWorldFromTiledMap(const std::shared_ptr<TiledMap>& map) {
    // Stored before the view check, so the map is held even when there is no view to build its
    // sprites.
    tiledMap = map;
    if (!mapView) {
        Debug::Assert(false, "MapManager: no map view");
        return;
    }
    mapView->CreateSprite(map, "bg", "bg");
}

} // namespace Client::Game::Controller::Map
