/*
 * Derives a pet's current values from its stored ones without changing either model. Each result
 * takes the step count from Steps, which relies on Present to keep it from going negative, then
 * applies a fixed rate and clamps.
 */
#include "game/model/GrowthRule.h"

#include "game/model/GameConfig.h"

#include <algorithm>
#include <limits>

namespace Client::Game::Model {
namespace {

// Products of the step count and a rate stay far inside 64 bits for any 32-bit inputs.
std::int32_t Drained(std::int32_t stored, std::int64_t steps) {
    // An hour is 3600 steps and costs 108 000: 7 000 000 becomes 6 892 000.
    std::int64_t value = std::int64_t{stored} - steps * GameConfig::HUNGRY_DEC_PARAM;
    // Clamped after the drain, so a gauge stored at 101 % still reads full for 3333 steps.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::int64_t{GameConfig::HUNGRY_UNIT} * 100));
}

} // namespace

std::int64_t GrowthRule::Present(const GrowthTimeModel& clock, std::int64_t now) {
    return std::max(now, clock.lastUpdateTime);
}

std::int64_t GrowthRule::Steps(const GrowthTimeModel& clock, std::int64_t now) {
    return (Present(clock, now) - clock.lastUpdateTime) / GameConfig::HEIGHT_ADD_INTREVAL;
}

std::int32_t GrowthRule::CurrentHeight(const CharactorParamModel& param, const GrowthTimeModel& clock,
                                       std::int64_t now) {
    // Widened before adding, so the sum cannot overflow. An hour adds 7200: 500 000 becomes 507
    // 200.
    std::int64_t value = std::int64_t{param.height} + Steps(clock, now) * GameConfig::HEIGHT_ADD_PARAM;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, GameConfig::MAX_HEIGHT));
}

std::int32_t GrowthRule::CurrentHungry(const CharactorParamModel& param, const GrowthTimeModel& clock,
                                       std::int64_t now) {
    return Drained(param.hungry, Steps(clock, now));
}

std::int32_t GrowthRule::CurrentStress(const CharactorParamModel& param, const GrowthTimeModel& clock,
                                       std::int64_t now) {
    return Drained(param.stress, Steps(clock, now));
}

} // namespace Client::Game::Model
