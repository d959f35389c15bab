// Pet records in the store: keys, what Save writes and when, loading back, the id list.
#include "game/model/CharactorParamModel.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"

#include "engine/storage/KeyValueStore.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Client::Game::Model;
using Engine::PlayerPrefs;

// Takes pet records, growth clocks and the id list through Save and Load, against a store that is
// reset before each test. A record's Save writes the fields that differ from their last saved
// copies, and the tests check this by counting store entries. Writes also replaces the store with
// an empty one, so after a call to it a Load finds just what was saved later. Some tests write
// through PlayerPrefs directly, past the guard of PlayerPrefsEx, to see such values rejected.
class RecordsTest : public Testing::EngineTest {
protected:
    RecordsTest() { PlayerPrefsEx::Reset(); }
    // Value entries written since the last call (each guarded write is three entries).
    std::size_t Writes() {
        std::size_t count = PlayerPrefs::Store().entries().size();
        // Switching to a new memory store restarts the count, but also drops the saved records.
        PlayerPrefs::UseMemory();
        return count / 3;
    }
};

// Stored records are found by this text, so a changed prefix would leave existing ones unread.
TEST_F(RecordsTest, KeysArePrefixAndDecimalId) {
    EXPECT_EQ(CharactorParamModel::Key(CharactorParamModel::SaveKey::ActorModelHeight, 10), "ActorModelHeight10");
    EXPECT_EQ(CharactorParamModel::Key(CharactorParamModel::SaveKey::ActorModelName, 3), "ActorModelName3");
    EXPECT_EQ(CharactorParamModel::Key(CharactorParamModel::SaveKey::ActorModelStress, 0), "ActorModelStress0");
    EXPECT_EQ(GrowthTimeModel::Key(7), "LastUpdateTime7");
}

TEST_F(RecordsTest, SaveWritesOnlyWhatChanged) {
    CharactorParamModel pet(2, "", 0, 0);
    // The saved copies must start out different from any real value; otherwise a new record full
    // of zeros would write nothing and could not be loaded later.
    pet.Save();
    EXPECT_EQ(Writes(), 5u);  // every field, even when all are 0
    pet.Save();
    EXPECT_EQ(Writes(), 0u);
    pet.hungry = GameConfig::DEFAULT_HUNGRY;
    pet.name = "ポチ";
    pet.Save();
    EXPECT_EQ(Writes(), 2u);
    // Save brings the copies up to date, which is what makes an unchanged second save write
    // nothing.
    EXPECT_EQ(pet.nameLog, "ポチ");
    EXPECT_EQ(pet.hungryLog, GameConfig::DEFAULT_HUNGRY);
}

TEST_F(RecordsTest, ALoadedRecordWritesEveryFieldOnItsFirstSave) {
    CharactorParamModel(4, "名無しのリス", 7000000, 900000, 1, 0).Save();
    auto loaded = CharactorParamModel::Load(4);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "名無しのリス");
    EXPECT_EQ(loaded->hungry, 7000000);
    EXPECT_EQ(loaded->height, 900000);
    EXPECT_EQ(loaded->bone, 1);
    // Drops the entries of the first save so that just those of the loaded record are counted.
    PlayerPrefs::UseMemory();
    loaded->Save();
    // Loading does not mark the fields as saved, so the first save after it writes all five even
    // though none has changed.
    EXPECT_EQ(Writes(), 5u);
}

TEST_F(RecordsTest, MissingOrRejectedEntriesLoadAsNothingOrDefaults) {
    EXPECT_FALSE(CharactorParamModel::Load(9));
    EXPECT_FALSE(GrowthTimeModel::Load(9));

    CharactorParamModel(1, "Mimi", 7000000, 900000).Save();
    // Changes the value but not the entries that guard it, so the field no longer passes its
    // check. Hunger falls back to 0 while the height, guarded on its own, survives.
    PlayerPrefs::SetInt("ActorModelHungry1", 10000000);  // edited outside the game
    auto loaded = CharactorParamModel::Load(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->hungry, 0);
    EXPECT_EQ(loaded->height, 900000);
}

TEST_F(RecordsTest, GrowthClockSavesOnChangeAndLoadsBack) {
    GrowthTimeModel clock(3, 1'767'225'600);
    clock.Save();
    EXPECT_EQ(Writes(), 1u);
    clock.Save();
    EXPECT_EQ(Writes(), 0u);
    // The earlier Writes call emptied the store, so the time loaded below can only come from the
    // save after this change.
    clock.lastUpdateTime += 5;
    clock.Save();
    auto loaded = GrowthTimeModel::Load(3);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lastUpdateTime, 1'767'225'605);
    // The saved copy holds -1 after a load, a mark that this time has not been written by this
    // object yet.
    EXPECT_EQ(loaded->dirtyLastUpdateTime, -1);
}

TEST_F(RecordsTest, StoredValuesOutOfRangeLoadClamped) {
    struct Case { const char* what; std::int32_t hungry, height, bone, stress; std::int32_t wantHungry, wantHeight, wantBone, wantStress; };
    // Each row gives four stored values and then the four expected. Negatives come back as 0 and
    // large values as the limit of their own field, so hunger and stress share one cap.
    const Case cases[] = {
        {"in range", 5000000, 900000, 1, 0, 5000000, 900000, 1, 0},
        {"negative", -3, -2147483647 - 1, -5, -7, 0, 0, 0, 0},
        {"too large", 2147483647, 2147483647, 2147483647, 2147483647, CharactorParamModel::kGaugeCap,
         GameConfig::MAX_HEIGHT, GameConfig::MAX_COUNT, CharactorParamModel::kGaugeCap},
    };
    for (const Case& c : cases) {
        // A new object writes every field on its first save, so no value from the previous row
        // stays under id 1.
        CharactorParamModel(1, "Mimi", c.hungry, c.height, c.bone, c.stress).Save();
        auto loaded = CharactorParamModel::Load(1);
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(loaded->hungry, c.wantHungry) << c.what;
        EXPECT_EQ(loaded->height, c.wantHeight) << c.what;
        EXPECT_EQ(loaded->bone, c.wantBone) << c.what;
        EXPECT_EQ(loaded->stress, c.wantStress) << c.what;
    }
}

TEST_F(RecordsTest, GrowthClockIsStoredAsUnsignedSecondsPast2038) {
    struct Case { std::int64_t time; std::int32_t stored; std::int64_t loaded; };
    // The seconds are kept as the bit pattern of an unsigned 32-bit number: 2208988800 -
    // 4294967296 = -2085978496 in the store, turned back on load. Times outside that range are
    // held at its ends, so 4294967296 loads as 4294967295 and -5 as 0.
    for (const Case& c : {Case{2147483647, 2147483647, 2147483647}, Case{2147483648, -2147483647 - 1, 2147483648},
                          Case{2208988800, -2085978496, 2208988800}, Case{4294967295, -1, 4294967295},
                          Case{4294967296, -1, 4294967295}, Case{-5, 0, 0}}) {
        GrowthTimeModel(3, c.time).Save();
        EXPECT_EQ(PlayerPrefs::GetInt("LastUpdateTime3"), c.stored) << c.time;
        EXPECT_EQ(GrowthTimeModel::Load(3)->lastUpdateTime, c.loaded) << c.time;
    }
}

TEST_F(RecordsTest, ASavedRecordIsOneFlush) {
    CharactorParamModel pet(5, "Mimi", 7000000, 900000);
    {
        // While this object lives the saves only collect changes; leaving the block flushes them
        // together, so a record is not left half written between fields.
        PlayerPrefsEx::SavePoint savePoint;
        pet.Save();
        EXPECT_GT(PlayerPrefs::Store().pendingChanges(), 0u);  // nothing flushed field by field
    }
    EXPECT_EQ(PlayerPrefs::Store().pendingChanges(), 0u);
}

TEST_F(RecordsTest, IdListKeepsCreationOrderOnceEach) {
    IdListModel list = IdListModel::Load();
    EXPECT_TRUE(list.idList.empty());
    for (int id : {0, 1, 2}) list.AddId(id);
    EXPECT_EQ(PlayerPrefsEx::GetString("IdList"), "0,1,2");
    // Empties the store but not the list object, so a write by the repeated AddId would show up in
    // the count.
    PlayerPrefs::UseMemory();
    list.AddId(1);
    EXPECT_EQ(Writes(), 0u);  // already listed: neither changed nor saved
    list.DeleteId(1);
    EXPECT_EQ(list.idListData, "0,2");
    // DeleteId saves by itself: the store was emptied above, yet loading finds the shortened list.
    EXPECT_EQ(IdListModel::Load().idList, (std::vector<std::int32_t>{0, 2}));
    list.DeleteId(0);
    list.DeleteId(2);
    EXPECT_EQ(PlayerPrefsEx::GetString("IdList"), "");
    // Removing the last id stores an empty list and keeps the key, so the list counts as present.
    EXPECT_TRUE(PlayerPrefsEx::HasKey("IdList"));
}

TEST_F(RecordsTest, IdListSkipsPiecesThatAreNotIds) {
    Testing::ConsoleCapture console;
    struct Case { const char* text; std::vector<std::int32_t> ids; };
    // A bad piece is dropped without losing its neighbours. Numbers too large for 32 bits and
    // pieces with spaces are bad, negative numbers are accepted, and a repeated id keeps its first
    // place, so "2,1,2,1" gives 2, 1.
    for (const Case& c : {Case{"0,1,2", {0, 1, 2}}, Case{"", {}}, Case{"3,x,5", {3, 5}}, Case{"1,,2", {1, 2}},
                          Case{"99999999999,4", {4}}, Case{" 1,2 ", {}}, Case{"-1,7", {-1, 7}},
                          Case{"0,0,0,0,1,1,2", {0, 1, 2}}, Case{"2,1,2,1", {2, 1}}}) {
        EXPECT_EQ(IdListModel(c.text).idList, c.ids) << c.text;
    }
    EXPECT_TRUE(console.Contains("not an id"));
}

TEST_F(RecordsTest, ARejectedIdListReadsAsEmpty) {
    IdListModel list("");
    // AddId saves a properly guarded "0" first; the raw write after it changes the text alone, so
    // the guard no longer matches and the whole list is refused.
    list.AddId(0);
    PlayerPrefs::SetString("IdList", "0,1");
    EXPECT_TRUE(IdListModel::Load().idList.empty());
}

} // namespace
