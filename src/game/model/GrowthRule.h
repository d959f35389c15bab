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
    // The pet's present: the later of the device's time and its record's. A clock set back
    // freezes the pet until the clock catches up, instead of undoing its growth.
    static std::int64_t Present(const GrowthTimeModel& clock, std::int64_t now);
    // Whole growth steps from the clock's time to the pet's present; never negative.
    static std::int64_t Steps(const GrowthTimeModel& clock, std::int64_t now);
    // Between 0 and MAX_HEIGHT.
    static std::int32_t CurrentHeight(const CharactorParamModel& param, const GrowthTimeModel& clock, std::int64_t now);
    // Between 0 and a full gauge (100 %).
    static std::int32_t CurrentHungry(const CharactorParamModel& param, const GrowthTimeModel& clock, std::int64_t now);
    static std::int32_t CurrentStress(const CharactorParamModel& param, const GrowthTimeModel& clock, std::int64_t now);
};

} // namespace Client::Game::Model
