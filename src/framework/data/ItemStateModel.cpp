// The item slots over the save store.
#include "framework/data/ItemStateModel.h"

#include "framework/data/ItemSlotCounts.h"
#include "save/PlayerPrefsEx.h"

#include <array>

namespace Client::Framework::Dao {

namespace {

// Listed in the order of ItemStateType, whose numeric value is the index here. The names also
// begin the save keys, so renaming one would leave its stored values unread.
constexpr std::array<std::string_view, 11> kNames = {"CreatedTrap", "Trap",         "SetTrapNum", "SetTrapType",
                                                     "CreatedUma",  "Uma",          "SaleUmaNum", "SaleUmaType",
                                                     "CreatedMoney", "Money",       "Num"};

} // namespace

std::string_view ItemStateModel::Name(ItemStateType type) {
    const auto at = static_cast<std::size_t>(type);
    // A value cast from outside the enum gives an empty name instead of a read past the array.
    return at < kNames.size() ? kNames[at] : std::string_view{};
}

std::int32_t ItemStateModel::GetMaxIndex(ItemStateType type) {
    switch (type) {
    case ItemStateType::CreatedTrap:
    case ItemStateType::Trap:
    case ItemStateType::CreatedUma:
    case ItemStateType::Uma: return ItemSlotCounts::MaterialTotalNum;
    case ItemStateType::SetTrapNum:
    case ItemStateType::SetTrapType: return ItemSlotCounts::SetupPositionNum;
    case ItemStateType::SaleUmaNum:
    case ItemStateType::SaleUmaType: return ItemSlotCounts::SalingPositionNum;
    case ItemStateType::CreatedMoney: return ItemSlotCounts::MoneyTypeNum;
    case ItemStateType::Money: return 1;
    // Num has no slots: the constructor leaves its list empty, and _Exists then refuses any index
    // of it.
    case ItemStateType::Num: return 0;
    }
    return 0;
}

std::string ItemStateModel::_Key(ItemStateType type, std::int32_t index) {
    return std::string(Name(type)) + std::to_string(index);
}

ItemStateModel::ItemStateModel() {
    for (std::size_t at = 0; at < kNames.size(); ++at) {
        const auto type = static_cast<ItemStateType>(at);
        // The list is created even for a kind without slots, so the map has an entry for each name
        // in kNames.
        auto& slots = materialDict[type];
        Debug::Log("materialDict:" + std::string(kNames[at]));
        for (std::int32_t index = 0; index < GetMaxIndex(type); ++index)
            slots.push_back(PlayerPrefsEx::GetInt(_Key(type, index), 0));
    }
}

bool ItemStateModel::_Exists(ItemStateType type, std::int32_t index) const {
    auto found = materialDict.find(type);
    // The order matters: the list is touched only once the kind is found. With 16 slots, Trap
    // accepts 0 to 15; -1 and 16 are refused.
    const bool exists =
        found != materialDict.end() && index >= 0 && index < static_cast<std::int32_t>(found->second.size());
    Debug::Assert(exists, "ItemStateModel: no slot " + std::to_string(index) + " of " + std::string(Name(type)));
    return exists;
}

std::int32_t ItemStateModel::Get(ItemStateType type, std::int32_t index) const {
    // The test comes first because at() would throw for an unknown kind and the vector's [] checks
    // no range.
    if (!_Exists(type, index)) return 0;
    return materialDict.at(type)[static_cast<std::size_t>(index)];
}

void ItemStateModel::Set(ItemStateType type, std::int32_t index, std::int32_t value) {
    if (!_Exists(type, index)) return;
    // Memory and store change together, so Get never needs to read the store again.
    materialDict[type][static_cast<std::size_t>(index)] = value;
    PlayerPrefsEx::SetInt(_Key(type, index), value, true);
}

} // namespace Client::Framework::Dao
