// The numbers every game rule is written in. Heights are in units of 1/100 000 cm,
// gauges (hunger, stress) from 0 to 10 000 000, times in Unix seconds.
#pragma once

#include "framework/data/ItemSlotCounts.h"

#include <cstdint>
#include <string_view>

namespace Client::Game::Model {

struct GameConfig {
    static constexpr std::int32_t HUNGRY_UNIT = 100000;         // one percent of a gauge
    static constexpr std::int32_t HUNGRY_DEC_PARAM = 30;        // gauge units lost per growth step
    static constexpr std::int32_t HUNGRY_MAX_GAUGE = 10000000;  // a full gauge
    static constexpr std::int32_t DEFAULT_HUNGRY = 7000000;     // a new pet's hunger (70 %)
    static constexpr std::int32_t ADD_HUNGRY_GAUGE_BY_EAT = 1000000;
    static constexpr std::int32_t HEIGHT_UNIT = 100000;         // height units per centimetre
    static constexpr std::int32_t HEIGHT_ADD_INTREVAL = 1;      // seconds per growth step
    static constexpr std::int32_t HEIGHT_ADD_PARAM = 2;         // height units gained per step
    static constexpr std::int32_t DEFAULT_HEIGHT = 500000;      // a newcomer's base height (5 cm)
    static constexpr std::int32_t TUTORIAL_HEIGHT = 900000;     // the first pet of a game (9 cm)
    static constexpr std::int32_t BONE_HEIGHT = 1000000;        // crossing 10 cm earns a bone
    static constexpr std::int32_t MAX_HEIGHT = 10000000;        // 100 cm
    static constexpr std::int32_t RANDOM_HEIGHT = 200000;       // a newcomer varies by up to 2 cm
    static constexpr std::int32_t LIMIT_SCALE_HEIGHT = 2000000; // drawn scale stops growing at 20 cm
    static constexpr float MIN_SCALE_HEIGHT = 200.0f;
    static constexpr float MAX_SCALE_HEIGHT = 500.0f;
    static constexpr std::int32_t MAX_COUNT = 8;                // most pets in a herd

    static constexpr std::string_view ScreenShotFile = "screenshot";
    static constexpr std::string_view StoreURL = "https://play.google.com/store/apps/details?id=com.harvwick.Mimbleton";
    static constexpr std::string_view RankingID = "com.harvwick.Mimbleton.scoreboard1";

    static constexpr float TileChipSize = 64.0f;
    // The item table's slot counts, owned by the framework's table.
    static constexpr std::int32_t MaterialTotalNum = Framework::Dao::ItemSlotCounts::MaterialTotalNum;
    static constexpr std::int32_t SetupPositionNum = Framework::Dao::ItemSlotCounts::SetupPositionNum;
    static constexpr std::int32_t SalingPositionNum = Framework::Dao::ItemSlotCounts::SalingPositionNum;
    static constexpr std::int32_t MoneyTypeNum = Framework::Dao::ItemSlotCounts::MoneyTypeNum;
};

} // namespace Client::Game::Model
