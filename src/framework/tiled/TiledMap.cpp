// Reading the editor's JSON map (both the older form with plain property objects and
// `tileproperties`, and today's with property arrays and `tiles`) and the map's queries.
#include "framework/tiled/TiledMap.h"

#include "codec/Base64.h"
#include "engine/core/JsonReader.h"
#include "log/Debug.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace Client::Framework::Tiled {

namespace {

using Json = nlohmann::json;

// A member of the wrong kind: the whole map is refused, with the member's place.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the read of the whole map: TiledBase::Read catches the ShapeError, logs its text and
// returns false. Being noreturn, it can also stand as the last statement of functions that must
// return a value, as in ToInt and PropertyText.
[[noreturn]] void Wrong(const std::string& where, const char* expected) {
    throw ShapeError(where + " is not " + expected);
}

// Treats an absent member and a JSON null alike, so the Read helpers built on it leave their
// output untouched in both cases. The pointer leads into the parsed document and lasts only as
// long as that does.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

int ToInt(const Json& value, const std::string& where) {
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        // A number outside the range, such as 3000000000, does not return here and drops to the
        // Wrong call at the end.
        if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // Accepts a real only when cutting off its fraction changes nothing: 32.0 gives 32, while
        // 32.5 is compared with 32 and refused.
        if (d == static_cast<double>(static_cast<std::int64_t>(d)) && d >= INT_MIN && d <= INT_MAX)
            return static_cast<int>(d);
    }
    Wrong(where, "a 32-bit integer");
}

// An absent member leaves `out` as it was, so the default set in the Layer, Tileset or map stands.
// A member of the wrong kind does not fall back to the default; it refuses the map.
void ReadInt(const Json& object, const char* key, const std::string& where, int& out) {
    if (const Json* value = Member(object, key)) out = ToInt(*value, where + "." + key);
}

void ReadString(const Json& object, const char* key, const std::string& where, std::string& out) {
    if (const Json* value = Member(object, key)) {
        if (!value->is_string()) Wrong(where + "." + key, "text");
        out = value->get<std::string>();
    }
}

void ReadBool(const Json& object, const char* key, const std::string& where, bool& out) {
    if (const Json* value = Member(object, key)) {
        if (!value->is_boolean()) Wrong(where + "." + key, "true or false");
        out = value->get<bool>();
    }
}

void ReadFloat(const Json& object, const char* key, const std::string& where, float& out) {
    if (const Json* value = Member(object, key)) {
        if (!value->is_number()) Wrong(where + "." + key, "a number");
        out = value->get<float>();
    }
}

// A property value as text, whatever type the editor gave it.
std::string PropertyText(const Json& value, const std::string& where) {
    if (value.is_string()) return value.get<std::string>();
    // Property::GetBool compares with "1", so a bool must be stored in this form to be read back.
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return fmt::format("{}", value.get<double>());
    Wrong(where, "a text, number or bool value");
}

// Older form: {"key": "value", ...}; today's: [{"name": ..., "type": ..., "value": ...}, ...].
Property ReadProperties(const Json& value, const std::string& where) {
    Property result;
    if (value.is_object()) {
        // A null entry is refused here, because PropertyText has no case for it; in the array form
        // below a null value becomes an empty text.
        for (const auto& [key, entry] : value.items()) result[key] = PropertyText(entry, where + "." + key);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& entry = value[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            if (!entry.is_object()) Wrong(at, "a property object");
            std::string name;
            ReadString(entry, "name", at, name);
            const Json* text = Member(entry, "value");
            // Entries that share a name overwrite each other and the last one stays. A missing
            // "value" still makes the key exist, so GetString then returns the empty text and not
            // its default.
            result[name] = text ? PropertyText(*text, at + ".value") : std::string();
        }
    } else {
        Wrong(where, "a property object or array");
    }
    return result;
}

// Replaces the whole of `out` when the member is there, rather than merging into it.
void ReadPropertiesMember(const Json& object, const std::string& where, Property& out) {
    if (const Json* value = Member(object, "properties")) out = ReadProperties(*value, where + ".properties");
}

const Json& ObjectAt(const Json& array, std::size_t i, const std::string& where) {
    if (!array[i].is_object()) Wrong(where, "an object");
    return array[i];
}

// The editor keeps flip and rotation flags in the top bits of a cell; the tile is the rest.
constexpr std::uint32_t kTileBits = 0x0fffffffu;

// Gives the layer's cells as serial tile numbers with the flag bits removed, from either a JSON
// array or a base64 text. The count is not compared with the layer's width and height;
// Layer::GetSerialtileId copes with a short list.
std::vector<int> ReadCells(const Json& layer, const std::string& where) {
    std::vector<int> cells;
    const Json* data = Member(layer, "data");
    // A layer without cells is valid and gives an empty list, for which every cell query answers
    // -1.
    if (!data) return cells;
    if (data->is_array()) {
        cells.reserve(data->size());
        for (const Json& cell : *data) {
            if (!cell.is_number_unsigned() && !cell.is_number_integer()) Wrong(where + ".data", "an array of tile numbers");
            auto n = cell.get<std::int64_t>();
            // The check is made in 64 bits because a flagged cell can exceed a signed 32-bit
            // number: 2147483653 is 0x80000005, which passes and is masked to tile 5. After the
            // mask the value always fits an int and is never negative.
            if (n < 0 || n > 0xffffffffLL) Wrong(where + ".data", "an array of tile numbers");
            cells.push_back(static_cast<int>(static_cast<std::uint32_t>(n) & kTileBits));
        }
        return cells;
    }
    if (!data->is_string()) Wrong(where + ".data", "an array of tile numbers");
    std::string encoding, compression;
    ReadString(layer, "encoding", where, encoding);
    ReadString(layer, "compression", where, compression);
    // A text without an "encoding" member is refused as well, since `encoding` is then still
    // empty.
    if (encoding != "base64" || !compression.empty())
        throw ShapeError(where + ".data: only uncompressed base64 is read, not '" + encoding +
                         (compression.empty() ? "" : "/" + compression) + "'");
    auto bytes = Codec::Base64Decode(data->get_ref<const std::string&>());
    // Each cell takes four bytes, so a remainder means a cut-off list. This check also keeps the i
    // + 3 access below within the buffer.
    if (!bytes || bytes->size() % 4 != 0) Wrong(where + ".data", "base64 of whole tile numbers");
    cells.reserve(bytes->size() / 4);
    for (std::size_t i = 0; i < bytes->size(); i += 4) {
        // Cells are stored lowest byte first: 05 00 00 80 gives 0x80000005, and the mask leaves 5.
        // The top byte is widened to unsigned before its shift, since shifting by 24 can reach the
        // sign bit of an int.
        std::uint32_t n = (*bytes)[i] | ((*bytes)[i + 1] << 8) | ((*bytes)[i + 2] << 16) |
                          (static_cast<std::uint32_t>((*bytes)[i + 3]) << 24);
        cells.push_back(static_cast<int>(n & kTileBits));
    }
    return cells;
}

Layer ReadLayer(const Json& json, const std::string& where) {
    Layer layer;
    ReadString(json, "name", where, layer.name);
    ReadInt(json, "width", where, layer.width);
    ReadInt(json, "height", where, layer.height);
    ReadString(json, "type", where, layer.type);
    ReadBool(json, "visible", where, layer.visible);
    ReadFloat(json, "opacity", where, layer.opacity);
    ReadInt(json, "x", where, layer.x);
    ReadInt(json, "y", where, layer.y);
    layer.data = ReadCells(json, where);
    ReadPropertiesMember(json, where, layer.properties);
    // The layer is kept despite the warning; if it has chunks but no "data", its cell list stays
    // empty.
    if (Member(json, "chunks"))
        Debug::LogWarning("TiledMap " + where + " [" + layer.name + "]: the chunks of an infinite map are not read");
    return layer;
}

Tileset ReadTileset(const Json& json, const std::string& where) {
    Tileset tileset;
    ReadString(json, "name", where, tileset.name);
    ReadInt(json, "firstgid", where, tileset.firstgid);
    ReadInt(json, "margin", where, tileset.margin);
    ReadInt(json, "spacing", where, tileset.spacing);
    ReadInt(json, "tilewidth", where, tileset.tilewidth);
    ReadInt(json, "tileheight", where, tileset.tileheight);
    ReadString(json, "image", where, tileset.image);
    ReadInt(json, "imagewidth", where, tileset.imagewidth);
    ReadInt(json, "imageheight", where, tileset.imageheight);
    ReadPropertiesMember(json, where, tileset.properties);
    // Both forms fill the same table, keyed by the tile's local number as text. This one is read
    // first, so an entry under "tiles" replaces one of the same number here.
    if (const Json* old = Member(json, "tileproperties")) {
        if (!old->is_object()) Wrong(where + ".tileproperties", "an object");
        auto& table = tileset.tileproperties.emplace();
        for (const auto& [key, value] : old->items())
            table[key] = ReadProperties(value, where + ".tileproperties." + key);
    }
    // Today's editor: "tiles": [{"id": local number, "properties": [...]}, ...].
    if (const Json* tiles = Member(json, "tiles")) {
        if (!tiles->is_array()) Wrong(where + ".tiles", "an array");
        for (std::size_t i = 0; i < tiles->size(); ++i) {
            std::string at = where + ".tiles[" + std::to_string(i) + "]";
            const Json& tile = ObjectAt(*tiles, i, at);
            const Json* id = Member(tile, "id");
            if (!id) Wrong(at + ".id", "present");
            // Going through an int gives the key the same spelling that Tileset::GetTileProperty
            // builds with std::to_string; an id of 3 or 3.0 becomes "3".
            int local = ToInt(*id, at + ".id");
            Property properties;
            ReadPropertiesMember(tile, at, properties);
            // A tile listed for some other reason gets no entry. One with an empty property list
            // does get an entry, so GetTileProperty returns an empty Property for it and not
            // nullptr.
            if (properties.empty() && !Member(tile, "properties")) continue;
            if (!tileset.tileproperties) tileset.tileproperties.emplace();
            (*tileset.tileproperties)[std::to_string(local)] = std::move(properties);
        }
    }
    // The tileset still joins the map with its firstgid, so FindTileset can pick it as the owner
    // of a number.
    if (Member(json, "source") && !Member(json, "image"))
        Debug::LogWarning("TiledMap " + where + ": an external tileset is not read; embed it in the map");
    return tileset;
}

std::string BoolText(bool value) { return value ? "True" : "False"; }

} // namespace

std::string Property::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = find(key);
    return it == end() ? defaultValue : it->second;
}

// A missing key quietly gives the default, while a text that is present but not wholly an integer
// also asserts. "12" gives 12; "12px" stops at the p, and an empty or overflowing text fails too.
int Property::GetInt(const std::string& key, int defaultValue) const {
    auto it = find(key);
    if (it == end()) return defaultValue;
    const std::string& text = it->second;
    const char* first = text.data();
    // std::from_chars accepts a minus sign but no plus sign, so "+5" needs its sign skipped.
    if (first != text.data() + text.size() && *first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        Debug::Assert(false, "TiledMap Property[" + key + "]=" + text + " is not an integer");
        return defaultValue;
    }
    return value;
}

// Only the exact text "1" is true: a stored "true" reads as false, and the default serves only a
// missing key.
bool Property::GetBool(const std::string& key, bool defaultValue) const {
    auto it = find(key);
    return it == end() ? defaultValue : it->second == "1";
}

std::string Property::ToString() const {
    std::string text = fmt::format("[Property: count={}", size());
    for (const auto& [key, value] : *this) text += fmt::format(", {}={}", key, value);
    return text + "]";
}

int Layer::GetSerialtileId(int cellX, int cellY) const {
    // Without the check on cellX, a column past the right edge would read a cell of the next row.
    // Outside the layer the answer is -1, which differs from the 0 of an empty cell.
    if (cellX < 0 || cellY < 0 || cellX >= width || cellY >= height) return -1;
    // Rows lie one after another: with a width of 10, cell (3, 2) is at 3 + 2 * 10 = 23.
    std::size_t index = static_cast<std::size_t>(cellX) + static_cast<std::size_t>(cellY) * static_cast<std::size_t>(width);
    // A layer whose data is shorter than its size (a hand-edited file) has nothing there.
    return index < data.size() ? data[index] : -1;
}

std::string Layer::ToString() const {
    return fmt::format("[Layer: name={}, width={}, height={}, type={}, visible={}, opacity={}, x={}, y={}, "
                       "data.length={}, properties={}]",
                       name, width, height, type, BoolText(visible), opacity, x, y, data.size(), properties.ToString());
}

// Takes the map-wide number, not the local one: with name "ground" and firstgid 101, tile 105
// gives "ground_4".
std::string Tileset::GetSpriteName(int tileId) const { return fmt::format("{}_{}", name, tileId - firstgid); }

// Gives nullptr both when the tileset has no per-tile table and when this tile has no entry. The
// pointer leads into the table, so it must not outlive the tileset.
const Property* Tileset::GetTileProperty(int serialTileId) const {
    if (!tileproperties) return nullptr;
    auto it = tileproperties->find(std::to_string(serialTileId - firstgid));
    return it == tileproperties->end() ? nullptr : &it->second;
}

std::string Tileset::ToString() const {
    return fmt::format("[TileSet: name={}, firstgid={}, margin={}, spacing={}, tilewidth={}, tileheight={}, "
                       "image={}, imagewidth={}, imageheight={}, properties={}]",
                       name, firstgid, margin, spacing, tilewidth, tileheight, image, imagewidth, imageheight,
                       properties.ToString());
}

void TiledBase::ReportMissingAsset() { Debug::LogError("TiledMap: no map asset to read"); }

// Fills `map` while it reads, so after a false return the map may be half filled and should not be
// used. Layers and tilesets are appended to what is there, so the map should start empty. Absent
// members are no error.
bool TiledBase::Read(TiledBase& map, std::string_view text, std::string_view source) {
    Engine::JsonReader::Result read = Engine::JsonReader::Parse(text);
    if (!read.ok()) {
        Debug::LogError(fmt::format("TiledMap [{}]: the text is {}", source, read.error));
        return false;
    }
    Json json = std::move(read.value);
    try {
        if (!json.is_object()) Wrong("the map", "a JSON object");
        const std::string where = "map";
        ReadInt(json, "width", where, map.width);
        ReadInt(json, "height", where, map.height);
        ReadInt(json, "tilewidth", where, map.tilewidth);
        ReadInt(json, "tileheight", where, map.tileheight);
        ReadString(json, "orientation", where, map.orientation);
        if (const Json* version = Member(json, "version")) {
            if (version->is_string()) {
                const std::string& v = version->get_ref<const std::string&>();
                int whole = 0;
                auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), whole);
                // Only the part before the first dot counts: "1.10" gives 1, while "1a" and "v1"
                // are refused.
                if (error != std::errc() || (end != v.data() + v.size() && *end != '.')) Wrong("map.version", "a version");
                map.version = whole;
            } else {
                map.version = ToInt(*version, "map.version");
            }
        }
        ReadPropertiesMember(json, where, map.properties);
        if (const Json* layers = Member(json, "layers")) {
            if (!layers->is_array()) Wrong("map.layers", "an array");
            for (std::size_t i = 0; i < layers->size(); ++i) {
                std::string at = "map.layers[" + std::to_string(i) + "]";
                map.layers.push_back(ReadLayer(ObjectAt(*layers, i, at), at));
            }
        }
        if (const Json* tilesets = Member(json, "tilesets")) {
            if (!tilesets->is_array()) Wrong("map.tilesets", "an array");
            for (std::size_t i = 0; i < tilesets->size(); ++i) {
                std::string at = "map.tilesets[" + std::to_string(i) + "]";
                map.tilesets.push_back(ReadTileset(ObjectAt(*tilesets, i, at), at));
            }
        }
    } catch (const ShapeError& error) {
        Debug::LogError(fmt::format("TiledMap [{}]: not a map: {}", source, error.what()));
        return false;
    } catch (const Json::exception& error) {
        Debug::LogError(fmt::format("TiledMap [{}]: not a map: {}", source, error.what()));
        return false;
    }
    return true;
}

Engine::Vector3 TiledBase::Center() {
    const Engine::Vector3& c = center_;
    // A centre of nearly zero length counts as not yet worked out; any other value is kept, even
    // if the size changes later. The halves are whole numbers, so a 15 by 10 map gives (7, 5, 0).
    if (c.x * c.x + c.y * c.y + c.z * c.z < 9.9999994e-11f)
        center_ = {static_cast<float>(width / 2), static_cast<float>(height / 2), 0.0f};
    return center_;
}

// With firstgids 1 and 101, number 50 belongs to the first tileset and 105 to the second. No upper
// end is checked, so a number beyond the last tile still goes to the tileset with the highest
// firstgid. The cache holds pointers into `tilesets`, which must not change after the first
// lookup.
const Tileset* TiledBase::FindTileset(int serialTileId) const {
    if (auto it = tilesetCache_.find(serialTileId); it != tilesetCache_.end()) return it->second;
    const Tileset* owner = nullptr;
    for (const Tileset& tileset : tilesets) {
        // The highest firstgid at or below the number; the earlier of equals, as a stable sort gives.
        if (tileset.firstgid <= serialTileId && (!owner || tileset.firstgid > owner->firstgid)) owner = &tileset;
    }
    // Misses are stored too, before the assertion, so a repeated lookup of the same number returns
    // nullptr from the cache without asserting again.
    tilesetCache_[serialTileId] = owner;
    Debug::Assert(owner != nullptr, fmt::format("SerialTileId[{}]に該当のTilesetが見つかりませんでした", serialTileId));
    return owner;
}

std::string TiledBase::ToString() const {
    std::string text = fmt::format(
        "[Map: width={}, height={}, tilewidth={}, tileheight={}, orientation={}, properties={}, version={}]", width,
        height, tilewidth, tileheight, orientation, properties.ToString(), version);
    text += ", [Layers:";
    for (const Layer& layer : layers) text += layer.ToString();
    text += "], [Tilesets:";
    for (const Tileset& tileset : tilesets) text += tileset.ToString();
    return text + "]";
}

// Must run after Read has filled the map, since GetLayer and GetTileset search only these indexes.
// They hold pointers into the two vectors, so adding or removing elements afterwards would leave
// them dangling. Of several layers or tilesets with the same name, the last is found.
void TiledMap::Initialize() {
    for (const Layer& layer : layers) layerIndex_[layer.name] = &layer;
    for (const Tileset& tileset : tilesets) tilesetIndex_[tileset.name] = &tileset;
}

const Layer* TiledMap::GetLayer(const std::string& name) const {
    auto it = layerIndex_.find(name);
    if (it == layerIndex_.end()) {
        Debug::Assert(false, fmt::format("TiledMap Layer[{}]は定義されていません", name));
        return nullptr;
    }
    return it->second;
}

const Tileset* TiledMap::GetTileset(const std::string& name) const {
    auto it = tilesetIndex_.find(name);
    if (it == tilesetIndex_.end()) {
        Debug::Assert(false, fmt::format("TiledMap Tileset[{}]は定義されていません", name));
        return nullptr;
    }
    return it->second;
}

// Answers None for an unknown layer; otherwise it passes on the layer's own answer, including 0
// for an empty cell and -1 for a position outside.
int TiledMap::GetSerialTileId(const std::string& layerName, int x, int y) const {
    const Layer* layer = GetLayer(layerName);
    return layer ? layer->GetSerialtileId(x, y) : None;
}

int TiledMap::GetTileId(const std::string& layerName, int x, int y) const {
    int serial = GetSerialTileId(layerName, x, y);
    // Empty cells and positions outside the layer stop here, because FindTileset would assert on a
    // number that no tileset covers.
    if (serial <= 0) return None;
    const Tileset* tileset = FindTileset(serial);
    // Turns the map-wide number into the tileset's local one: serial 105 with firstgid 101 gives
    // 4.
    return tileset ? serial - tileset->firstgid : None;
}

} // namespace Client::Framework::Tiled
