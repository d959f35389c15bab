// Map views: a map layer becomes a grid of background cells showing the tile images named
// after their serial numbers, and a map exported by the editor is drawn on the screen.
#include "game/controller/map/MapManager.h"
#include "game/view/map/MapView.h"

#include "engine/camera/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "framework/resource/ResourceManager.h"
#include "framework/view/SceneHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Client::Framework::Tiled::TiledBase;
using Client::Framework::Tiled::TiledMap;
using Client::Game::Controller::Map::MapManager;
using Client::Game::View::Map::BgView;
using Client::Game::View::Map::Map2DView;

constexpr const char* kCellTemplate = "Prefabs/Test/BgCell";

// Reads the whole file and names the asset after the file without folder or extension, so
// field.json becomes "field". A missing or empty file is reported as a test failure, but the
// function still returns an asset with empty text.
Engine::TextAsset MapFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path;
    return Engine::TextAsset(std::filesystem::path(path).stem().string(), text.str());
}

// The scene's map manager with a view: cells under a root, made from a registered template.
Map2DView& SetUpView(Engine::World& world) {
    // Each cell gets its SpriteRenderer along with its BgView; Shown relies on the renderer and
    // does not check for null.
    Engine::Template::Register(kCellTemplate, [](Engine::GameObject& o) {
        o.AddComponent<Engine::SpriteRenderer>();
        o.AddComponent<BgView>();
    });
    auto& viewObject = world.CreateObject("Map");
    auto& view = viewObject.AddComponent<Map2DView>();
    auto& root = world.CreateObject("TiledBgRoot");
    root.SetParent(&viewObject);
    // The root and the template have to be set before a map is created, since the cells are made
    // from the one and placed under the other.
    view.tiledBgRootTransform = root.ref();
    view.bgObjectTemplate = Engine::Template::Load(kCellTemplate);
    // The manager is a singleton shared by the tests, so each setup initialises it and points it
    // at the view of the current world.
    MapManager& manager = MapManager::Instance();
    manager.Initialze();
    manager.mapView = view.RefTo<Map2DView>();
    return view;
}

// An empty string stands for a cell without a sprite, so a missing image shows up as a failed name
// comparison instead of a crash.
std::string Shown(const BgView& cell) {
    auto sprite = cell.gameObject().GetComponent<Engine::SpriteRenderer>()->sprite();
    return sprite ? sprite->name() : "";
}

class MapViewTest : public Testing::EngineTest {
protected:
    MapViewTest() : view(SetUpView(Engine::World::Current())) {
        // A loaded sheet with the tile images the maps below name.
        auto sheet = std::make_shared<std::vector<std::shared_ptr<Engine::Sprite>>>();
        // Tile names carry at least two digits: 0 is tile_00, 12 is tile_12, 123 is tile_123.
        for (const char* name : {"tile_00", "tile_01", "tile_02", "tile_12", "tile_123"})
            sheet->push_back(std::make_shared<Engine::Sprite>(name, Engine::Texture::Solid(64, 64, {1, 1, 1, 1}),
                                                              Engine::Rect{0, 0, 64, 64}));
        // Placed straight into the cache, so no image files are needed. The key must equal the
        // sheet name given to SetSpriteSheet on the next line, which ties it to the layer "bg".
        Client::Framework::Resource::ResourceManager::Instance().cache["Test/Tiles"] = sheet;
        MapManager::Instance().SetSpriteSheet("bg", "Test/Tiles");
    }
    // Declared before view on purpose: members are built in this order, so the capture is already
    // running when SetUpView is called.
    Testing::ConsoleCapture console;
    Map2DView& view;
};

TEST_F(MapViewTest, ACellPerMapCellNamedBySerialNumberAndPlacedOnTheGrid) {
    // Data runs row by row from the top: 1 and 2 are the upper row, 0 and 12 the lower. The image
    // is named by the number as written, without subtracting firstgid, so 1 shows tile_01 and 0
    // shows tile_00 instead of leaving a gap.
    auto map = MapManager::Instance().CreateWorldFromTextAsset(Engine::TextAsset("small", R"({"width": 2, "height": 2,
        "layers": [{"name": "bg", "width": 2, "height": 2, "data": [1, 2, 0, 12]}],
        "tilesets": [{"name": "bg", "firstgid": 1}]})"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(MapManager::Instance().tiledMap, map);
    // The array is indexed by column first, then row, so its outer size is the map's width.
    ASSERT_EQ(view.bgViewArray.size(), 2u);
    struct Cell {
        int x, y;
        const char* image;
        Engine::Vector3 position;
    };
    // Cells are 64 units apart, with y going down as rows go up: column 1, row 1 sits at {64,
    // -64}.
    const Cell cells[] = {
        {0, 0, "tile_01", {0, 0, 0}}, {1, 0, "tile_02", {64, 0, 0}},
        {0, 1, "tile_00", {0, -64, 0}}, {1, 1, "tile_12", {64, -64, 0}},
    };
    for (const Cell& c : cells) {
        BgView* cell = view.bgViewArray[c.x][c.y].get();
        ASSERT_NE(cell, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(Shown(*cell), c.image) << c.x << "," << c.y;
        EXPECT_EQ(cell->GetPosition(), c.position) << c.x << "," << c.y;
        EXPECT_EQ(cell->gameObject().parent(), view.tiledBgRootTransform.get());
        EXPECT_EQ(cell->spriteSheetFile, "Test/Tiles");
    }
    EXPECT_TRUE(console.Contains("tiledMapData:[Map: width=2, height=2"));
    EXPECT_TRUE(console.Contains(" size2 / 2"));
    EXPECT_FALSE(console.Contains("Assert Failed!!"));
}

TEST_F(MapViewTest, ThreeDigitNumbersKeepEveryDigit) {
    MapManager::Instance().CreateWorldFromTextAsset(Engine::TextAsset("wide", R"({"width": 1, "height": 1,
        "layers": [{"name": "bg", "width": 1, "height": 1, "data": [123]}], "tilesets": [{"name": "bg", "firstgid": 1}]})"));
    ASSERT_EQ(view.bgViewArray.size(), 1u);
    // Two digits are the least a name has, not the most, so 123 must not be cut or wrapped.
    EXPECT_EQ(Shown(*view.bgViewArray[0][0].get()), "tile_123");
}

TEST_F(MapViewTest, WhatCannotBeBuiltIsLoggedAndBuildsNothing) {
    EXPECT_EQ(MapManager::Instance().CreateWorldFromTextAsset(Engine::TextAsset("bad", "not a map")), nullptr);
    EXPECT_TRUE(console.Contains("TiledMap [bad]: the text is not valid JSON"));
    EXPECT_TRUE(view.bgViewArray.empty());

    // This map has a layer "env" but no "bg" and no tilesets. The first call must report both the
    // missing layer and the missing tileset, so it may not stop at the first problem.
    auto noBg = TiledBase::Load<TiledMap>(Engine::TextAsset("env", R"({"layers": [{"name": "env"}]})"));
    EXPECT_FALSE(view.CreateSprite(noBg, "bg", "bg"));
    EXPECT_TRUE(console.Contains("TiledMap Layer[bg]は定義されていません"));
    EXPECT_TRUE(console.Contains("TiledMap Tileset[bg]は定義されていません"));
    // Here the layer exists, but the fixture set a sheet for "bg" only, so the call fails on the
    // sheet.
    EXPECT_FALSE(view.CreateSprite(noBg, "env", "bg"));
    EXPECT_TRUE(console.Contains("no sprite sheet set for layer [env]"));
    // Called through the base class to reach the overload that takes only the map; in C++ a
    // function declared in a derived class hides base functions of the same name.
    EXPECT_FALSE(static_cast<Client::Game::View::Map::MapView&>(view).CreateSprite(noBg));
}

TEST_F(MapViewTest, AnEditorExportBuildsItsBgLayer) {
    auto map = MapManager::Instance().CreateWorldFromTextAsset(MapFile(std::string(MIMBLETON_TILED_MAPS) + "/field.json"));
    ASSERT_NE(map, nullptr);
    // Three columns of two rows, which a square map could not tell from two columns of three. The
    // last cell is at 2 * 64 = 128 across and one row down.
    ASSERT_EQ(view.bgViewArray.size(), 3u);
    ASSERT_EQ(view.bgViewArray[0].size(), 2u);
    EXPECT_EQ(view.bgViewArray[2][1]->GetPosition(), (Engine::Vector3{128, -64, 0}));
}

// Runs on a harness of its own, without the plain white tiles of MapViewTest, because the colours
// of the real sheet are what gets checked.
class MapViewScreenTest : public Testing::EngineTest {
protected:
    Engine::Harness harness;
};

// The editor's export of meadow.tmx, drawn with the game's own tile sheet.
TEST_F(MapViewScreenTest, AMapDrawnThroughTiledViewsIsOnTheScreen) {
    Engine::World& world = harness.world();
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.orthographic = true;
    cameraObject.AddComponent<Client::Framework::GameComponent::StretchScreen>();  // one unit a pixel

    Map2DView& view = SetUpView(world);
    // The first cell's centre half a tile in from the top-left corner of the screen.
    view.tiledBgRootTransform->transform().SetLocalPosition({-320 + 32, 568 - 32, 0});
    // The sheet is loaded and tied to the layer before the map is created, because creating the
    // map is what looks up the tile images.
    Client::Framework::Resource::ResourceManager::Instance().LoadSpriteSheets({MapManager::SpriteSheetName});
    MapManager::Instance().SetSpriteSheet("bg", MapManager::SpriteSheetName);
    ASSERT_NE(MapManager::Instance().CreateWorldFromTextAsset(MapFile(std::string(MIMBLETON_MAP_FILES) + "/meadow.json")),
              nullptr);
    harness.RunFrames(1);

    // The picture goes to the folder named by the environment variable, or to the system's
    // temporary folder when it is not set. The checks below use a snapshot and do not read this
    // file.
    const char* tmp = std::getenv("MIMBLETON_TEST_TMP");
    std::filesystem::path folder = tmp ? tmp : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(harness.Capture(folder / "tiled-map.png"));

    struct Spot {
        int cellX, cellY;
        Engine::Color color;  // the plain ground of the tile there
    };
    const Spot spots[] = {
        {1, 0, {0x5f / 255.0f, 0x9e / 255.0f, 0x3f / 255.0f, 1}},  // grass (empty cell)
        {6, 12, {0x3f / 255.0f, 0x86 / 255.0f, 0xc4 / 255.0f, 1}},  // the pond
        {3, 8, {0xb8 / 255.0f, 0x87 / 255.0f, 0x4f / 255.0f, 1}},   // the path
        {6, 15, {0xe6 / 255.0f, 0xd0 / 255.0f, 0x8f / 255.0f, 1}},  // sand
    };
    const Engine::FrameSnapshot frame = harness.Snapshot();
    // Samples the centre of each tile: cell 6, 12 is read at x = 6 * 64 + 32 = 416 and y = 1136 -
    // 800 = 336.
    for (const Spot& s : spots) {
        // Pixel rows count from the bottom.
        Engine::Color c = frame.Pixel(s.cellX * 64 + 32, 1136 - (s.cellY * 64 + 32));
        EXPECT_NEAR(c.r, s.color.r, 0.03f) << s.cellX << "," << s.cellY;
        EXPECT_NEAR(c.g, s.color.g, 0.03f) << s.cellX << "," << s.cellY;
        EXPECT_NEAR(c.b, s.color.b, 0.03f) << s.cellX << "," << s.cellY;
    }

    // Neighbouring cells meet: no line of the camera's background between them.
    const Engine::Color background = camera.backgroundColor;
    // A pixel counts as background only when all three channels are within 0.02 of the camera's
    // colour, about five steps of 255.
    auto isBackground = [&](int x, int y) {
        const Engine::Color c = frame.Pixel(x, y);
        return std::fabs(c.r - background.r) < 0.02f && std::fabs(c.g - background.g) < 0.02f &&
               std::fabs(c.b - background.b) < 0.02f;
    };
    int seams = 0;
    // Looks at the pixel on each side of every border between columns, from 64 to 576, since a gap
    // could fall on either. Rows are sampled once every 64 pixels.
    for (int edge = 64; edge < 640; edge += 64)
        for (int y = 16; y < 1136; y += 64) seams += isBackground(edge - 1, y) + isBackground(edge, y);
    for (int edge = 64; edge < 1136; edge += 64)
        for (int x = 16; x < 640; x += 64) seams += isBackground(x, edge - 1) + isBackground(x, edge);
    EXPECT_EQ(seams, 0) << "pixels of background between cells";
}

} // namespace
