// How many saved slots each kind of the item table has. The table belongs to the framework,
// so the numbers live here; the game's constants name the same numbers.
#pragma once

#include <cstdint>

namespace Client::Framework::Dao {

struct ItemSlotCounts {
    static constexpr std::int32_t MaterialTotalNum = 16;  // traps and horses, made and owned
    static constexpr std::int32_t SetupPositionNum = 8;   // placed traps
    static constexpr std::int32_t SalingPositionNum = 6;  // horses for sale
    static constexpr std::int32_t MoneyTypeNum = 1;       // money made
};

} // namespace Client::Framework::Dao
