// Map views: the base with a sprite sheet per layer, and the flat square grid that turns one
// layer of a tile map into one background cell per map cell.
#pragma once

#include "framework/resource/ObjectPool.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/tiled/TiledMap.h"
#include "game/view/map/TiledView.h"

#include "engine/resource/Template.h"
#include "engine/scene/Ref.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Client::Game::View::Map {

class MapView : public Client::Framework::SystemBehaviour {
public:
    enum class MapType { Rect = 0, QuarterView = 1 };

    // A later call for the same layer replaces the path.
    virtual void SetSpriteSheet(const std::string& layer, const std::string& spriteSheetPath) {
        spriteSheetPathDict[layer] = spriteSheetPath;
    }
    virtual void SetSerialtileIdToSpriteName() {}
    virtual bool CreateSprite(const std::shared_ptr<Client::Framework::Tiled::TiledMap>& /*tiledMap*/) { return false; }

    MapType mapType = MapType::Rect;  // kept for the views to come; nothing reads it
    std::map<std::string, std::string> spriteSheetPathDict;
};

class Map2DView : public MapView {
public:
    using MapView::CreateSprite;

    // One cell per map cell of the layer, empty cells included; false (after an assertion)
    // when the layer is missing or its sheet was never set.
    bool CreateSprite(const std::shared_ptr<Client::Framework::Tiled::TiledMap>& tiledMap,
                      const std::string& layerName, const std::string& tileSetName);

    // Set on the scene object: the parent of every cell, the pool (the scene's when unset)
    // and the template of one cell.
    Engine::Ref<Engine::GameObject> tiledBgRootTransform;
    Client::Framework::ObjectPool* objectPool = nullptr;
    std::shared_ptr<Engine::Template> bgObjectTemplate;
    // The cells, [x][y].
    std::vector<std::vector<Engine::Ref<BgView>>> bgViewArray;
};

} // namespace Client::Game::View::Map
