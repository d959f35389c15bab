// The tile map model: maps exported by the Tiled editor and the older form beside them give
// the same answers; bad text gives a log line and no map.
#include "framework/tiled/TiledMap.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Client::Framework::Tiled::Property;
using Client::Framework::Tiled::TiledBase;
using Client::Framework::Tiled::TiledMap;

// Reads a map from the test data unchanged, in binary mode. A missing or empty file fails the
// check under its own name, so it is not mistaken for a parser fault later.
Engine::TextAsset MapFile(const std::string& name) {
    std::ifstream in(std::string(MIMBLETON_TILED_MAPS) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return Engine::TextAsset(name, text.str());
}

// The asset name "inline" matters: it appears in the loader's log lines, and the bad-text test
// looks for it there.
std::shared_ptr<TiledMap> FromText(const std::string& text) {
    return TiledBase::Load<TiledMap>(Engine::TextAsset("inline", text));
}

// The capture begins before the test body, so lines logged while a map loads are seen as well as
// those from later queries.
class TiledMapTest : public Testing::EngineTest {
protected:
    Testing::ConsoleCapture console;
};

// field.json is the editor's export of field.tmx (`tiled --export-map json field.tmx field.json`);
// field-old.json is the same map in the older form, written by hand.
class TiledFieldTest : public TiledMapTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each file, with the same expected values for both. Any difference in how the two
// forms are read shows up as a failure of one instance.
TEST_P(TiledFieldTest, AnswersTheMapsQuestions) {
    auto map = TiledBase::Load<TiledMap>(MapFile(GetParam()));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->height, 2);
    EXPECT_EQ(map->tilewidth, 64);
    EXPECT_EQ(map->orientation, "orthogonal");
    EXPECT_EQ(map->version, 1);
    EXPECT_EQ(map->properties.GetInt("level", 0), 2);
    EXPECT_TRUE(map->properties.GetBool("night", false));
    EXPECT_EQ(map->properties.GetString("title", ""), "草原");

    // Serial numbers by cell, from the top-left, row by row.
    EXPECT_EQ(map->GetSerialTileId("bg", 2, 1), 6);
    // Cells are addressed as y * width + x. With width 3, cell (0, 1) is index 3 and holds 4, and
    // cell (2, 1) above is index 5 and holds 6.
    EXPECT_EQ(map->GetSerialTileId("bg", 0, 1), 4);
    // Each pair lies just outside one edge. The bounds must be checked per axis: (3, 0) would
    // otherwise turn into index 3, which is the valid cell (0, 1).
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) EXPECT_EQ(map->GetSerialTileId("bg", x, y), -1);
    const auto* bg = map->GetLayer("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->properties.GetInt("depth", 0), -1);
    const auto* env = map->GetLayer("env");
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->visible);
    EXPECT_FLOAT_EQ(env->opacity, 0.5f);
    EXPECT_EQ(env->type, "tilelayer");

    // Tilesets from 1 and from 65: local numbers within their tileset.
    EXPECT_EQ(map->GetTileId("env", 0, 0), TiledMap::None);
    // 0 is a real local number, the first tile of a tileset, so it must not be confused with None
    // for an empty cell.
    EXPECT_EQ(map->GetTileId("env", 1, 0), 0);
    // The local number is the serial number minus the tileset's first one: 200 - 65 = 135.
    EXPECT_EQ(map->GetTileId("env", 2, 0), 135);
    // Serial number 64 is the last before the second tileset begins, so it belongs to the first
    // one: 64 - 1 = 63. A layer may mix tiles from several tilesets.
    EXPECT_EQ(map->GetTileId("env", 0, 1), 63);
    EXPECT_EQ(map->GetTileId("env", 5, 5), TiledMap::None);
    // 64 and 65 sit on either side of the boundary between the tilesets, which would expose an
    // off-by-one in the search.
    EXPECT_EQ(map->FindTileset(64)->name, "bg");
    EXPECT_EQ(map->FindTileset(65)->name, "env");
    // Compares pointers: both lookups must lead to the same tileset object within the map, not to
    // an equal copy.
    EXPECT_EQ(map->FindTileset(200), map->GetTileset("env"));

    const auto* envSet = map->GetTileset("env");
    ASSERT_NE(envSet, nullptr);
    EXPECT_EQ(envSet->margin, 1);
    EXPECT_EQ(envSet->spacing, 2);
    EXPECT_EQ(envSet->image, "Env.png");
    EXPECT_EQ(envSet->imagewidth, 1056);
    // The name takes the serial number and is built from the tileset's name and the local number,
    // again 200 - 65.
    EXPECT_EQ(envSet->GetSpriteName(200), "env_135");
    EXPECT_EQ(map->GetTileset("bg")->properties.GetString("kind", ""), "ground");

    // Per-tile properties, keyed by the serial number.
    const Property* first = envSet->GetTileProperty(65);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInt("cost", 0), 3);
    EXPECT_TRUE(first->GetBool("walkable", false));
    const Property* tree = envSet->GetTileProperty(200);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetString("name", ""), "どんぐりの木");
    EXPECT_FALSE(tree->GetBool("walkable", true));
    // 66 lies inside this tileset but has no properties of its own, and the answer is null.
    // Callers have to check before reading a value.
    EXPECT_EQ(envSet->GetTileProperty(66), nullptr);
    EXPECT_EQ(map->GetTileset("bg")->GetTileProperty(1), nullptr);
    // Loading and all the lookups above leave no such line, so cells outside the map and tiles
    // without properties count as normal answers, not faults.
    EXPECT_FALSE(console.Contains("TiledMap"));
}

INSTANTIATE_TEST_SUITE_P(BothForms, TiledFieldTest, ::testing::Values("field.json", "field-old.json"));

// Loads each pair of files and compares the results as text, then compares the per-tile properties
// separately, entry by entry.
TEST_F(TiledMapTest, BothFormsHaveOneTextForm) {
    for (auto [exported, older] : {std::pair{"field.json", "field-old.json"}, {"twins.json", "twins-old.json"}}) {
        auto a = TiledBase::Load<TiledMap>(MapFile(exported));
        auto b = TiledBase::Load<TiledMap>(MapFile(older));
        ASSERT_TRUE(a && b) << exported;
        EXPECT_EQ(a->ToString(), b->ToString()) << exported;
        ASSERT_EQ(a->tilesets.size(), b->tilesets.size());
        for (const auto& ta : a->tilesets) {
            // Looks up the partner by name, so this part does not depend on the order of the
            // tilesets.
            const auto* tb = b->GetTileset(ta.name);
            ASSERT_NE(tb, nullptr);
            // The member is optional, and having no table is different from having an empty one.
            // Both forms must agree on that before the contents are compared.
            ASSERT_EQ(ta.tileproperties.has_value(), tb->tileproperties.has_value()) << ta.name;
            if (!ta.tileproperties) continue;
            ASSERT_EQ(ta.tileproperties->size(), tb->tileproperties->size());
            // The sizes are already known to match, so finding every key of one table in the other
            // proves that the key sets are equal. A missing key makes at() throw and fails the
            // test.
            for (const auto& [key, value] : *ta.tileproperties) EXPECT_EQ(value.ToString(), tb->tileproperties->at(key).ToString());
        }
    }
}

// Both layers stay in the map, as the count of 2 shows, but a lookup by name reaches the later
// one. Code that needs the first must go through the layer list.
TEST_F(TiledMapTest, CentreAndTheLaterOfTwoLayersOfOneName) {
    for (const char* file : {"twins.json", "twins-old.json"}) {
        auto map = TiledBase::Load<TiledMap>(MapFile(file));
        ASSERT_NE(map, nullptr);
        Engine::Vector3 centre = map->Center();
        // Exact float comparison works here because the expected coordinates are small whole
        // numbers, which a float holds without rounding.
        EXPECT_EQ(centre.x, 3.0f);
        EXPECT_EQ(centre.y, 2.0f);
        EXPECT_EQ(centre.z, 0.0f);
        EXPECT_EQ(map->orientation, "isometric");
        EXPECT_EQ(map->layers.size(), 2u);
        EXPECT_EQ(map->GetSerialTileId("bg", 0, 0), 2);  // the second "bg"
        EXPECT_EQ(map->GetTileId("bg", 6, 4), 15);
        EXPECT_EQ(map->GetTileId("bg", 1, 0), TiledMap::None);
    }
}

// Pins the text form to the character. Members come out in a fixed order whatever their order in
// the JSON: properties precede version here although the input has them the other way round.
// Booleans print as True, cells are given as a count, and absent properties print as count=0.
TEST_F(TiledMapTest, ExactTextForm) {
    auto map = FromText(R"({"width": 2, "height": 1, "tilewidth": 8, "tileheight": 4, "orientation": "orthogonal",
        "version": 1, "properties": {"a": "1", "b": "x"},
        "layers": [{"name": "bg", "width": 2, "height": 1, "type": "tilelayer", "visible": true, "opacity": 0.5,
                    "x": 0, "y": 0, "data": [1, 0]}],
        "tilesets": [{"name": "bg", "firstgid": 1, "margin": 0, "spacing": 0, "tilewidth": 8, "tileheight": 4,
                      "image": "bg.png", "imagewidth": 16, "imageheight": 4}]})");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->ToString(),
              "[Map: width=2, height=1, tilewidth=8, tileheight=4, orientation=orthogonal, "
              "properties=[Property: count=2, a=1, b=x], version=1], [Layers:"
              "[Layer: name=bg, width=2, height=1, type=tilelayer, visible=True, opacity=0.5, x=0, y=0, "
              "data.length=2, properties=[Property: count=0]]], [Tilesets:"
              "[TileSet: name=bg, firstgid=1, margin=0, spacing=0, tilewidth=8, tileheight=4, image=bg.png, "
              "imagewidth=16, imageheight=4, properties=[Property: count=0]]]");
}

// A bool is true for "1" and false for other stored values, even the word "true". The default
// applies to an absent key, so "word" gives false although the default passed is true.
TEST_F(TiledMapTest, PropertyReaders) {
    Property property;
    property["yes"] = "1";
    property["word"] = "true";
    property["no"] = "0";
    property["n"] = "-12";
    property["bad"] = "12a";
    EXPECT_TRUE(property.GetBool("yes", false));
    EXPECT_FALSE(property.GetBool("word", true));
    EXPECT_FALSE(property.GetBool("no", true));
    EXPECT_TRUE(property.GetBool("absent", true));
    EXPECT_EQ(property.GetInt("n", 0), -12);
    EXPECT_EQ(property.GetInt("absent", 7), 7);
    EXPECT_EQ(property.GetString("absent", "d"), "d");
    // Checked before the bad value is read, which shows that absent keys take their default
    // silently.
    EXPECT_FALSE(console.Contains("is not an integer"));
    // The whole value has to be a number: "12a" is not cut down to 12 but gives the default, with
    // a log line that names the key and the value.
    EXPECT_EQ(property.GetInt("bad", 5), 5);
    EXPECT_TRUE(console.Contains("TiledMap Property[bad]=12a is not an integer"));
}

// A wrong layer or tileset name is logged and answered with null, or with None where a tile number
// is wanted, so a caller can carry on after checking the result.
TEST_F(TiledMapTest, UnknownNamesAreAssertedAndHaveNoAnswer) {
    auto map = TiledBase::Load<TiledMap>(MapFile("field.json"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetLayer("route"), nullptr);
    EXPECT_TRUE(console.Contains("TiledMap Layer[route]は定義されていません"));
    EXPECT_EQ(map->GetTileset("route"), nullptr);
    EXPECT_TRUE(console.Contains("TiledMap Tileset[route]は定義されていません"));
    EXPECT_EQ(map->GetTileId("route", 0, 0), TiledMap::None);
    // 0 lies below the first tileset, which starts at 1, so no tileset can claim it.
    EXPECT_EQ(map->FindTileset(0), nullptr);
    EXPECT_TRUE(console.Contains("SerialTileId[0]に該当のTilesetが見つかりませんでした"));
    console.Clear();
    // The console was cleared just before, so a repeated report would be visible. The null answer
    // itself stays the same on the second call.
    EXPECT_EQ(map->FindTileset(0), nullptr);  // remembered: asked once
    EXPECT_FALSE(console.Contains("SerialTileId"));
}

// The high bits of a cell carry flip flags and must be masked off before the number is used:
// 0x80000002 has to read as tile 2. Left in, the flag would give a number that no tileset
// contains.
TEST_F(TiledMapTest, ModernCellsAsBase64WithFlipFlags) {
    // Cells 1, 0x80000002 (tile 2 flipped) and 3 as little-endian 32-bit numbers.
    auto map = FromText(R"({"width": 3, "height": 1, "layers": [{"name": "bg", "width": 3, "height": 1,
        "encoding": "base64", "data": "AQAAAAIAAIADAAAA"}], "tilesets": [{"name": "bg", "firstgid": 1}]})");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSerialTileId("bg", 0, 0), 1);
    EXPECT_EQ(map->GetSerialTileId("bg", 1, 0), 2);
    EXPECT_EQ(map->GetSerialTileId("bg", 2, 0), 3);
}

// Each case has one fault and the message expected for it. A message gives the path to the faulty
// member, with list positions counted from 0, and a fault deep inside a layer or tileset rejects
// the whole map.
TEST_F(TiledMapTest, BadTextGivesALogLineAndNoMap) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // The brackets sit inside an object, so the top level has the right shape and the depth is
    // what gets reported. The variable must outlive the list below, which keeps a pointer to its
    // text.
    const std::string deep = "{\"layers\": " + std::string(512, '[') + std::string(512, ']') + "}";
    // The numeric cases cover type and range: 4294967296 is 2^32, a whole number that no longer
    // fits in 32 bits. In [1, "2"], a single wrong element is enough to refuse the data.
    const Case cases[] = {
        {"", "the text is not valid JSON"},
        {deep.c_str(), "the text is nested deeper than 100 levels"},
        {R"({"width": 3, "width": 4})", "the key \"width\" is given twice"},
        {"{\"width\": 3,", "the text is not valid JSON"},
        {"[1, 2]", "the map is not a JSON object"},
        {R"({"width": "3"})", "map.width is not a 32-bit integer"},
        {R"({"width": 4294967296})", "map.width is not a 32-bit integer"},
        {R"({"version": "new"})", "map.version is not a version"},
        {R"({"properties": 5})", "map.properties is not a property object or array"},
        {R"({"properties": {"a": [1]}})", "map.properties.a is not a text, number or bool value"},
        {R"({"layers": {"name": "bg"}})", "map.layers is not an array"},
        {R"({"layers": [3]})", "map.layers[0] is not an object"},
        {R"({"layers": [{"data": [1, "2"]}]})", "map.layers[0].data is not an array of tile numbers"},
        {R"({"layers": [{"data": [-1]}]})", "map.layers[0].data is not an array of tile numbers"},
        {R"({"layers": [{"visible": 1}]})", "map.layers[0].visible is not true or false"},
        {R"({"layers": [{"encoding": "base64", "compression": "zlib", "data": "eJw="}]})",
         "only uncompressed base64 is read, not 'base64/zlib'"},
        {R"({"tilesets": [{"name": 1}]})", "map.tilesets[0].name is not text"},
        {R"({"tilesets": [{"tileproperties": []}]})", "map.tilesets[0].tileproperties is not an object"},
        {R"({"tilesets": [{"tiles": [{"properties": []}]}]})", "map.tilesets[0].tiles[0].id is not present"},
        {R"({"tilesets": [{"tiles": [{"id": 0, "properties": [{"name": "a", "value": {}}]}]}]})",
         "map.tilesets[0].tiles[0].properties[0].value is not a text, number or bool value"},
    };
    for (const Case& c : cases) {
        // Clears the lines of the previous case. Otherwise an earlier message could satisfy a
        // check, since several cases expect the same text.
        console.Clear();
        EXPECT_EQ(FromText(c.text), nullptr) << c.text;
        EXPECT_TRUE(console.Contains("TiledMap [inline]: ")) << c.text;
        EXPECT_TRUE(console.Contains(c.logged)) << c.text;
    }
    console.Clear();
    // A null asset has no name to report, so its message lacks the bracketed part that the other
    // cases carry.
    EXPECT_EQ(TiledBase::Load<TiledMap>(std::shared_ptr<Engine::TextAsset>()), nullptr);
    EXPECT_TRUE(console.Contains("TiledMap: no map asset to read"));
}

// An empty object is a valid map, unlike an empty text. Sizes stay 0, the lists stay empty, and
// the queries still answer without a tile or tileset to work on.
TEST_F(TiledMapTest, AbsentMembersKeepTheirDefaults) {
    auto map = FromText("{}");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, 0);
    EXPECT_TRUE(map->layers.empty());
    EXPECT_EQ(map->Center().x, 0.0f);
    EXPECT_EQ(map->FindTileset(1), nullptr);
}

} // namespace
