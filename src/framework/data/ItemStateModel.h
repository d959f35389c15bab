// Saved integer slots grouped by item kind (traps, horses for sale, money), read from the
// save store on first use.
#pragma once

#include "framework/core/Singletons.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Framework::Dao {

enum class ItemStateType {
    CreatedTrap,
    Trap,
    SetTrapNum,
    SetTrapType,
    CreatedUma,
    Uma,
    SaleUmaNum,
    SaleUmaType,
    CreatedMoney,
    Money,
    Num,
};

class ItemStateModel : public Singleton<ItemStateModel> {
public:
    // Reads every slot of every kind (absent slots read 0).
    ItemStateModel();

    // A slot that does not exist is the caller's error: an assertion, and 0 / no write.
    std::int32_t Get(ItemStateType type, std::int32_t index) const;
    // Stores the slot and flushes.
    void Set(ItemStateType type, std::int32_t index, std::int32_t value);
    // Set with Get + add, wrapping at the 32-bit range as the stored int does.
    void Add(ItemStateType type, std::int32_t index, std::int32_t add) {
        const auto sum = static_cast<std::uint32_t>(Get(type, index)) + static_cast<std::uint32_t>(add);
        Set(type, index, static_cast<std::int32_t>(sum));
    }
    static std::int32_t GetMaxIndex(ItemStateType type);
    // The kind's name followed by the slot index: "Trap3".
    static std::string _Key(ItemStateType type, std::int32_t index);
    static std::string_view Name(ItemStateType type);

    std::map<ItemStateType, std::vector<std::int32_t>> materialDict;

private:
    bool _Exists(ItemStateType type, std::int32_t index) const;
};

} // namespace Client::Framework::Dao
