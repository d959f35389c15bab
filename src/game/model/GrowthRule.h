// How a pet's height, hunger and stress at a given second follow from its stored values
// and the time since its growth clock. The elapsed time is counted in 64 bits, and the
// results clamped to the stored 32-bit range, so a pet left alone for years reads
// hunger 0 and the full height instead of wrapping around.
#pragma once

#include "game/model/CharactorParamModel.h"
#include "game/model/GrowthTimeModel.h"

#include <cstdint>

namespace Client::Game::Model {

struct GrowthRule {
    // Whole growth steps from the clock's time to now (negative if the clock went back).
    static std::int64_t Steps(const GrowthTimeModel& clock, std::int64_t now);
    // Capped at MAX_HEIGHT; no lower bound but the 32-bit range.
    static std::int32_t CurrentHeight(const CharactorParamModel& param, const GrowthTimeModel& clock, std::int64_t now);
    // Between 0 and a full gauge (100 %).
    static std::int32_t CurrentHungry(const CharactorParamModel& param, const GrowthTimeModel& clock, std::int64_t now);
    static std::int32_t CurrentStress(const CharactorParamModel& param, const GrowthTimeModel& clock, std::int64_t now);
};

} // namespace Client::Game::Model
