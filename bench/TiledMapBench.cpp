// Loading a 256 x 256 tile map exported by the editor: two layers against one, against
// parsing the same JSON alone, and a pass of tile lookups over every cell.
#include "framework/tiled/TiledMap.h"
#include "support/KeepingReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using Client::Framework::Tiled::TiledBase;
using Client::Framework::Tiled::TiledMap;

constexpr int kSide = 256;

// A map as today's editor writes it: property arrays, per-tile properties under "tiles".
std::string MapText(int layerCount) {
    std::string text = R"({"width":256,"height":256,"tilewidth":64,"tileheight":64,"orientation":"orthogonal",)"
                       R"("version":"1.8","properties":[{"name":"title","type":"string","value":"field"}],"layers":[)";
    for (int l = 0; l < layerCount; ++l) {
        if (l > 0) text += ",";
        text += R"({"name":")" + std::string(l == 0 ? "bg" : "env") +
                R"(","width":256,"height":256,"type":"tilelayer","visible":true,"opacity":1,"x":0,"y":0,"data":[)";
        for (int i = 0; i < kSide * kSide; ++i) {
            if (i > 0) text += ",";
            // Layer one fills every cell from the first tileset; layer two is sparse, from the second.
            text += std::to_string(l == 0 ? 1 + (i * 7) % 64 : (i % 5 == 0 ? 65 + i % 100 : 0));
        }
        text += "]}";
    }
    text += R"(],"tilesets":[{"name":"bg","firstgid":1,"tilewidth":64,"tileheight":64,"image":"bg.png",)"
            R"("imagewidth":512,"imageheight":512},{"name":"env","firstgid":65,"tilewidth":64,"tileheight":64,)"
            R"("image":"env.png","imagewidth":1024,"imageheight":1024,"tiles":[)";
    for (int t = 0; t < 100; t += 10) {
        if (t > 0) text += ",";
        text += R"({"id":)" + std::to_string(t) + R"(,"properties":[{"name":"cost","type":"int","value":3}]})";
    }
    return text + "]}]}";
}

const Engine::TextAsset& Asset(int layerCount) {
    static const Engine::TextAsset one("one", MapText(1));
    static const Engine::TextAsset two("two", MapText(2));
    return layerCount == 1 ? one : two;
}

void BM_LoadMap(benchmark::State& state) {
    const Engine::TextAsset& asset = Asset(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto map = TiledBase::Load<TiledMap>(asset);
        if (!map) state.SkipWithError("the map did not load");
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(asset.text().size()));
}
BENCHMARK(BM_LoadMap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The JSON reader alone, without building the map: what the model adds on top of it.
void BM_ParseJsonOnly(benchmark::State& state) {
    const Engine::TextAsset& asset = Asset(2);
    for (auto _ : state) {
        auto json = nlohmann::json::parse(asset.text());
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

// Every cell of both layers asked for its local tile number, as a view building sprites does.
void BM_TileIdsOfEveryCell(benchmark::State& state) {
    auto map = TiledBase::Load<TiledMap>(Asset(2));
    for (auto _ : state) {
        long sum = 0;
        for (const char* layer : {"bg", "env"})
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) sum += map->GetTileId(layer, x, y);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TileIdsOfEveryCell)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Bench::KeepingReporter reporter;
    if (!Bench::RunKeeping(argc, argv, reporter)) return 1;
    const double one = reporter.Micros("BM_LoadMap/1");
    const double two = reporter.Micros("BM_LoadMap/2");
    const double parse = reporter.Micros("BM_ParseJsonOnly/");
    const double lookups = reporter.Micros("BM_TileIdsOfEveryCell/");
    std::printf("\nA 256 x 256 map, milliseconds (%zu bytes of JSON with two layers)\n", Asset(2).text().size());
    std::printf("%-28s %10s\n", "", "ms");
    if (one >= 0) std::printf("%-28s %10.2f\n", "load, one layer", one / 1000.0);
    if (two >= 0) std::printf("%-28s %10.2f\n", "load, two layers", two / 1000.0);
    if (parse >= 0) std::printf("%-28s %10.2f\n", "parse the JSON alone", parse / 1000.0);
    if (lookups >= 0) std::printf("%-28s %10.2f\n", "tile id of all 131072 cells", lookups / 1000.0);
    if (one > 0 && two > 0) std::printf("two layers vs one: %.2fx\n", two / one);
    if (parse > 0 && two > 0) std::printf("load vs parse alone: %.2fx\n", two / parse);
    return 0;
}
