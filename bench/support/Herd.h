// The state a benchmark starts the game from: a process as it starts, and a herd saved in
// the store in memory.
#pragma once

#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"

#include "framework/boot/Boot.h"

#include "engine/core/Clock.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"

#include <cstdint>
#include <string>

namespace Bench {

// An empty world, the clock frozen at `now`, a store in memory and the boot not yet run.
inline void FreshProcess(std::int64_t now) {
    Engine::World::Current().Clear();
    Engine::Clock::Main().Freeze(now);
    Engine::PlayerPrefs::UseMemory();
    PlayerPrefsEx::Reset();
    Client::Framework::Boot::ResetProcess();
}

// `pets` squirrels, full, grown at `now`, of eight heights in turn.
inline void StoreHerd(int pets, std::int64_t now) {
    using namespace Client::Game::Model;
    PlayerPrefsEx::SavePoint savePoint;
    std::string ids;
    for (int id = 0; id < pets; ++id) {
        const std::int32_t height = 1200000 + (id % 8) * 100000;
        CharactorParamModel(id, "名無しのリス", GameConfig::HUNGRY_MAX_GAUGE, height).Save();
        GrowthTimeModel(id, now).Save();
        ids += (id ? "," : "") + std::to_string(id);
    }
    IdListModel(ids).Save();
}

} // namespace Bench
