/*
 * Stores a pet's growth clock under its own key, converting between the 64-bit time in memory and
 * the 32-bit stored form on each save and load.
 */
#include "game/model/GrowthTimeModel.h"

#include "framework/core/Utility.h"
#include "save/PlayerPrefsEx.h"

namespace Client::Game::Model {

std::string GrowthTimeModel::Key(std::int32_t id) { return "LastUpdateTime" + std::to_string(id); }

GrowthTimeModel::GrowthTimeModel(std::int32_t id_, std::int64_t lastUpdateTime_)
    : id(id_), lastUpdateTime(lastUpdateTime_) {}

void GrowthTimeModel::Save() {
    // A loaded clock still has -1 here, so its first Save writes even an unchanged time.
    if (lastUpdateTime == dirtyLastUpdateTime) return;
    dirtyLastUpdateTime = lastUpdateTime;
    PlayerPrefsEx::SetInt(Key(id), Framework::Utility::ToStoredTime(lastUpdateTime), true);
}

std::optional<GrowthTimeModel> GrowthTimeModel::Load(std::int32_t id) {
    if (!PlayerPrefsEx::HasKey(Key(id))) return std::nullopt;
    return GrowthTimeModel(id, Framework::Utility::FromStoredTime(PlayerPrefsEx::GetInt(Key(id), 0)));
}

} // namespace Client::Game::Model
