// A tile map exported by the Tiled map editor as JSON, read once from a text asset and then
// only queried by the map views: layers and tilesets by name, tiles by cell, tile properties.
#pragma once

#include "engine/math/Vector.h"
#include "engine/resource/Resources.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Framework::Tiled {

// Custom properties as text. The editor's typed values are kept as text: numbers in
// decimal, a bool as "1" or "0", so that both file forms answer alike.
class Property : public std::map<std::string, std::string> {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    // A value that is not a decimal integer is logged and gives the default.
    int GetInt(const std::string& key, int defaultValue) const;
    // True exactly when the value is "1".
    bool GetBool(const std::string& key, bool defaultValue) const;
    std::string ToString() const;
};

class Layer {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::string type;
    bool visible = true;
    float opacity = 1.0f;
    int x = 0;
    int y = 0;
    // Serial tile numbers row by row from the top-left; 0 is an empty cell.
    std::vector<int> data;
    Property properties;

    // -1 for a cell outside the layer.
    int GetSerialtileId(int cellX, int cellY) const;
    std::string ToString() const;
};

class Tileset {
public:
    std::string name;
    int firstgid = 0;
    int margin = 0;
    int spacing = 0;
    int tilewidth = 0;
    int tileheight = 0;
    std::string image;
    int imagewidth = 0;
    int imageheight = 0;
    Property properties;
    // Local tile number in decimal -> its properties; absent when the file has none.
    std::optional<std::map<std::string, Property>> tileproperties;

    // "<name>_<local number>" for a serial number.
    std::string GetSpriteName(int tileId) const;
    // The properties of the tile with that serial number; nullptr when it has none.
    const Property* GetTileProperty(int serialTileId) const;
    std::string ToString() const;
};

class TiledBase {
public:
    TiledBase() = default;
    virtual ~TiledBase() = default;
    // The indexes of a derived map point into the layers and tilesets: no copies.
    TiledBase(const TiledBase&) = delete;
    TiledBase& operator=(const TiledBase&) = delete;

    int width = 0;
    int height = 0;
    int tilewidth = 0;
    int tileheight = 0;
    std::string orientation;
    // The editor's format version; today's editor writes it as text ("1.8"), kept here as
    // its leading whole number.
    int version = 0;
    Property properties;
    std::vector<Layer> layers;
    std::vector<Tileset> tilesets;

    // Reads the asset's JSON into a new T and initialises it. Text that is not JSON, or JSON
    // of the wrong shape, is logged with the asset's name and gives nullptr.
    template <class T>
    static std::shared_ptr<T> Load(const Engine::TextAsset& map);
    template <class T>
    static std::shared_ptr<T> Load(const std::shared_ptr<Engine::TextAsset>& map);

    virtual void Initialize() {}

    // The map centre in whole cells.
    Engine::Vector3 Center();
    // The tileset that owns a serial tile number; nullptr (and an assertion) for none.
    const Tileset* FindTileset(int serialTileId) const;
    std::string ToString() const;

protected:
    // Fills `map` from the JSON text; false (after a log line) when it cannot.
    static bool Read(TiledBase& map, std::string_view text, std::string_view source);
    static void ReportMissingAsset();

private:
    Engine::Vector3 center_;
    mutable std::map<int, const Tileset*> tilesetCache_;
};

class TiledMap : public TiledBase {
public:
    static constexpr int None = -1;

    void Initialize() override;

    // nullptr (and an assertion) for a name not in the map.
    const Layer* GetLayer(const std::string& name) const;
    const Tileset* GetTileset(const std::string& name) const;
    // None when the layer is absent; -1 outside the layer.
    int GetSerialTileId(const std::string& layerName, int x, int y) const;
    // The tile's number within its tileset; None for an empty cell or one outside the layer.
    int GetTileId(const std::string& layerName, int x, int y) const;

private:
    std::map<std::string, const Layer*> layerIndex_;
    std::map<std::string, const Tileset*> tilesetIndex_;
};

template <class T>
std::shared_ptr<T> TiledBase::Load(const Engine::TextAsset& map) {
    auto result = std::make_shared<T>();
    if (!Read(*result, map.text(), map.name())) return nullptr;
    result->Initialize();
    return result;
}

template <class T>
std::shared_ptr<T> TiledBase::Load(const std::shared_ptr<Engine::TextAsset>& map) {
    if (!map) {
        ReportMissingAsset();
        return nullptr;
    }
    return Load<T>(*map);
}

} // namespace Client::Framework::Tiled
