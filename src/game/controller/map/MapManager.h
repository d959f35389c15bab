// The scene's entry point to tile maps: loads a map from a text asset and has its view build
// the background layer's sprites.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/tiled/TiledMap.h"
#include "game/view/map/MapView.h"

#include "engine/resource/Resources.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <string>

namespace Client::Game::Controller::Map {

class MapManager : public Client::Framework::SceneSingleton<MapManager> {
public:
    // The enumerator names are the layer names of a map.
    enum class LayerName { route = 0, env = 1, bg = 2 };

    static constexpr const char* SpriteSheetName = "Sprites/Tiled/BgTiled";

    void Initialze() { _initialized = true; }
    void SetSpriteSheet(const std::string& layer, const std::string& path);
    // nullptr when the asset is not a map (already logged).
    std::shared_ptr<Client::Framework::Tiled::TiledMap> CreateWorldFromTextAsset(const Engine::TextAsset& mapData);
    // Builds the layer "bg" with the tileset "bg".
    void CreateWorldFromTiledMap(const std::shared_ptr<Client::Framework::Tiled::TiledMap>& tiledMap);
    void OnUpdate() {}

    Engine::Ref<Client::Game::View::Map::Map2DView> mapView;
    std::shared_ptr<Client::Framework::Tiled::TiledMap> tiledMap;

private:
    bool _initialized = false;
};

} // namespace Client::Game::Controller::Map
