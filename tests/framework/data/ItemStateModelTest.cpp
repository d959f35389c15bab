// The item slots: their keys and counts per kind, loading from the store, writes and
// the assertion for a slot that does not exist.
#include "framework/data/ItemStateModel.h"

#include "framework/boot/Boot.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Dao::ItemStateModel;
using Client::Framework::Dao::ItemStateType;

// Checks the slots in memory against the store behind them, where each slot has its own key made
// of the kind's name and the index.
class ItemStateModelTest : public Testing::EngineTest {};

TEST_F(ItemStateModelTest, SlotsPerKind) {
    struct Case {
        ItemStateType type;
        std::int32_t slots;
        const char* key3;
    };
    // The third column shows that _Key does not check the range: Money has one slot, yet index 3
    // still gives Money3.
    const Case cases[] = {
        {ItemStateType::CreatedTrap, 16, "CreatedTrap3"}, {ItemStateType::Trap, 16, "Trap3"},
        {ItemStateType::SetTrapNum, 8, "SetTrapNum3"},    {ItemStateType::SetTrapType, 8, "SetTrapType3"},
        {ItemStateType::CreatedUma, 16, "CreatedUma3"},   {ItemStateType::Uma, 16, "Uma3"},
        {ItemStateType::SaleUmaNum, 6, "SaleUmaNum3"},    {ItemStateType::SaleUmaType, 6, "SaleUmaType3"},
        {ItemStateType::CreatedMoney, 1, "CreatedMoney3"}, {ItemStateType::Money, 1, "Money3"},
        {ItemStateType::Num, 0, "Num3"},
    };
    auto& model = ItemStateModel::Instance();
    for (const auto& c : cases) {
        EXPECT_EQ(ItemStateModel::GetMaxIndex(c.type), c.slots) << c.key3;
        EXPECT_EQ(ItemStateModel::_Key(c.type, 3), c.key3);
        // Num has no slots but still needs an entry in the dictionary, since at() throws for a
        // missing kind.
        EXPECT_EQ(model.materialDict.at(c.type).size(), static_cast<std::size_t>(c.slots)) << c.key3;
    }
}

TEST_F(ItemStateModelTest, LoadsSetsAndAdds) {
    // Written before the first Instance() call, because the model loads its slots from the store
    // when it is created.
    PlayerPrefsEx::SetInt("Trap3", 42);
    Testing::ConsoleCapture console;
    auto& model = ItemStateModel::Instance();
    EXPECT_TRUE(console.Contains("materialDict:SaleUmaType"));
    EXPECT_EQ(model.Get(ItemStateType::Trap, 3), 42);
    EXPECT_EQ(model.Get(ItemStateType::Trap, 4), 0);
    model.Set(ItemStateType::Money, 0, 1000);
    // Add takes negative amounts: 1000 and -1 leave 999, which is in the store without a separate
    // save.
    model.Add(ItemStateType::Money, 0, -1);
    model.Add(ItemStateType::SaleUmaNum, 5, 2);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Money0"), 999);
    EXPECT_EQ(PlayerPrefsEx::GetInt("SaleUmaNum5"), 2);
    // Drops the model, so the 999 below must have been loaded again; the old reference must not be
    // used after this.
    Client::Framework::Boot::ResetProcess();
    EXPECT_EQ(ItemStateModel::Instance().Get(ItemStateType::Money, 0), 999);
}

TEST_F(ItemStateModelTest, ASlotThatDoesNotExistIsAnAssertion) {
    auto& model = ItemStateModel::Instance();
    Testing::ConsoleCapture console;
    EXPECT_EQ(model.Get(ItemStateType::Money, 1), 0);
    // SetTrapNum has slots 0 to 7, so 8 is the first one outside. Num has none at all, and -1 lies
    // below the range; a refused write creates no key.
    model.Set(ItemStateType::SetTrapNum, 8, 5);
    model.Add(ItemStateType::Num, 0, 1);
    model.Set(ItemStateType::Trap, -1, 5);
    EXPECT_FALSE(PlayerPrefsEx::HasKey("SetTrapNum8"));
    EXPECT_FALSE(PlayerPrefsEx::HasKey("Num0"));
    EXPECT_TRUE(console.Contains("no slot 8 of SetTrapNum"));
}

} // namespace
