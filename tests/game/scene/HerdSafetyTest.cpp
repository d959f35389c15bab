// The herd against a hostile world: clocks set back and past 2038, and stored values no
// game would write. Each story starts the real scene from the store and checks that the
// herd stays whole and bounded.
#include "MainSceneFixture.h"

#include "game/model/GameConfig.h"

#include "engine/storage/KeyValueStore.h"

#include <fmt/format.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace {

using Client::Game::Model::CharactorParamModel;
using Client::Game::Model::GameConfig;
using Client::Game::Model::GrowthTimeModel;
using Testing::MainSceneTest;

// Starts the real main scene from clocks and stored values that ordinary play would not give, and
// checks that no pet shrinks, leaves its limits or is lost. The clock tests save, move the time
// with ComeBackLater and compare the live pets with the saved record. The hostile cases write the
// store first, then start the scene and apply common bounds before a check of their own. The last
// tests cover a folder that cannot be written and a counter at its limit.
constexpr const char* kNoGrowth = "前回から\n0.00000cm\n成長したよ！";

struct ClockCase {
    const char* what;
    double back;  // seconds the clock is set back for one session
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.what; }

class ClockSetBackTest : public MainSceneTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockSetBackTest, FreezesTheHerdUntilTheClockCatchesUp) {
    StorePet(0, 1200000, 3000000, 0);
    Start();
    // Saves before the clock moves, so the reference values below hold what the scene itself
    // changed while starting.
    SavePause();
    const auto saved = GrowthTimeModel::Load(0).value();
    const auto record = CharactorParamModel::Load(0).value();

    // A negative time away sets the clock back, before the moment of the last save.
    ComeBackLater(-GetParam().back);
    EXPECT_EQ(Message(), kNoGrowth) << "the pets neither shrank nor grew";
    ASSERT_EQ(Herd().size(), 1u);
    EXPECT_EQ(Herd()[0]->GetCurrentHeight(), record.height);
    EXPECT_EQ(Herd()[0]->GetCurrentHungry(), record.hungry);
    SavePause();
    // If this save moved the time back, returning would count the thirty days as time away:
    // 77760000 units of hunger, several times a full gauge.
    EXPECT_EQ(GrowthTimeModel::Load(0)->lastUpdateTime, saved.lastUpdateTime) << "a record's time never moves back";
    EXPECT_EQ(CharactorParamModel::Load(0)->hungry, record.hungry);

    // Undoes the step back and adds a minute, so the clock ends 60 seconds past the first save
    // plus the time the frames took.
    ComeBackLater(GetParam().back + 60);  // the right time again, a minute after the save
    EXPECT_EQ(StateName(), "Idle") << "nobody left";
    ASSERT_EQ(Herd().size(), 1u);
    // Measured rather than taken as 60, because running the scene also moves the clock. Exactly 60
    // would cost 1800 units of hunger and add 120 of height.
    const std::int64_t away = Now() - saved.lastUpdateTime;
    EXPECT_GE(away, 60);
    EXPECT_EQ(Herd()[0]->GetCurrentHungry(), record.hungry - 30 * away);
    EXPECT_EQ(Herd()[0]->GetCurrentHeight(), record.height + 2 * away);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockSetBackTest,
                         ::testing::Values(ClockCase{"an hour", 3600}, ClockCase{"thirty days", 30.0 * 86400}),
                         [](const auto& test) { return test.index == 0 ? std::string("AnHour") : std::string("ThirtyDays"); });

// The clock is set to saved for the first session, and the player returns later seconds after it.
struct InstantCase {
    const char* name;
    std::int64_t saved;
    double later;
};

void PrintTo(const InstantCase& c, std::ostream* out) { *out << c.name; }

class Year2038Test : public MainSceneTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(Year2038Test, TheHerdGrowsOnAcrossTheSignedLimit) {
    // Set before the pet is stored, so its record carries a time from the chosen year.
    Engine::Clock::Main().Freeze(GetParam().saved);
    StorePet(0, 1200000, GameConfig::HUNGRY_MAX_GAUGE, 0);
    Start();
    SavePause();
    const auto saved = GrowthTimeModel::Load(0).value();
    const auto record = CharactorParamModel::Load(0).value();
    EXPECT_EQ(saved.lastUpdateTime, Now()) << "written and read back as the same second";

    ComeBackLater(GetParam().later);
    ASSERT_EQ(Herd().size(), 1u);
    EXPECT_EQ(StateName(), "Idle");
    // For 7200 seconds this is 2 * 7200 / 100000 = 0.144. Only three decimals are compared, from
    // the start of the message, because seconds spent in the frames change the later digits.
    const std::string grown = fmt::format("前回から\n{:.3f}", 2 * GetParam().later / GameConfig::HEIGHT_UNIT);
    EXPECT_EQ(Message().substr(0, grown.size()), grown);
    const std::int64_t away = Now() - saved.lastUpdateTime;
    EXPECT_EQ(Herd()[0]->GetCurrentHeight(), record.height + 2 * away);
    EXPECT_EQ(Herd()[0]->GetCurrentHungry(), record.hungry - 30 * away);
    SavePause();
    // After the return the stored time follows the clock again, also beyond 2147483647.
    EXPECT_EQ(GrowthTimeModel::Load(0)->lastUpdateTime, Now());
}

INSTANTIATE_TEST_SUITE_P(Cases, Year2038Test,
                         ::testing::Values(InstantCase{"AcrossTheLimit", 2147480000, 7200},
                                           InstantCase{"AtTheLimit", 2147483647, 60},
                                           InstantCase{"In2040", 2208988800, 3600},
                                           InstantCase{"In2105", 4291747200, 3600}),
                         [](const auto& test) { return std::string(test.param.name); });

// store runs before the scene starts and check after it has run, so a case holds only what differs
// from the common test.
struct HostileCase {
    const char* name;
    std::function<void()> store;
    std::function<void(MainSceneTest&)> check;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileValueTest : public MainSceneTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileValueTest, StartsAndKeepsTheHerdInBounds) {
    GetParam().store();
    Start();
    // Gives the scene time to act on the bad values, so the bounds also hold after play and not
    // just after loading.
    harness.RunSeconds(3.0f);
    ASSERT_FALSE(Herd().empty());
    EXPECT_LE(Herd().size(), static_cast<std::size_t>(GameConfig::MAX_COUNT));
    for (auto* cat : Herd()) {
        EXPECT_GE(cat->GetCurrentHeight(), 0);
        EXPECT_LE(cat->GetCurrentHeight(), GameConfig::MAX_HEIGHT);
        // A scale of 0 or less would make a pet vanish or turn it over, so the lower limit is
        // strict.
        EXPECT_GT(cat->GetScale(), 0.0f);
        EXPECT_LE(cat->GetScale(), GameConfig::MAX_SCALE_HEIGHT);
    }
    GetParam().check(*this);
}

// Goes through PlayerPrefsEx, so the guard entries match and the value is accepted; only the range
// limits can stop it.
void StoreRaw(const std::string& key, std::int32_t value) { PlayerPrefsEx::SetInt(key, value); }

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileValueTest,
    ::testing::Values(
        HostileCase{"NegativeHeight",
                    [] { MainSceneTest::StorePet(0, -2000000000, GameConfig::HUNGRY_MAX_GAUGE, 0); },
                    [](MainSceneTest&) {}},
        HostileCase{"HugeGauges",
                    [] {
                        MainSceneTest::StorePet(0, INT_MAX, INT_MAX, 0);
                        // Written after StorePet, whose arguments here carry no stress, so the
                        // record's own value is replaced.
                        StoreRaw("ActorModelStress0", INT_MAX);
                    },
                    [](MainSceneTest&) { EXPECT_EQ(CharactorParamModel::Load(0)->hungry, CharactorParamModel::kGaugeCap); }},
        HostileCase{"EndlessBones",
                    [] { MainSceneTest::StorePet(0, 1200000, GameConfig::HUNGRY_MAX_GAUGE, 0, INT_MAX); },
                    [](MainSceneTest&) {
                        // One pet with more bones than could ever be spent fills the herd to eight
                        // and no further, and its bones are used up.
                        EXPECT_EQ(Client::Game::Actor::ObjectManager::Instance().GetCharaList().size(), 8u);
                        EXPECT_EQ(CharactorParamModel::Load(0)->bone, 0);
                    }},
        HostileCase{"DuplicateIds",
                    [] {
                        for (std::int32_t id : {0, 1, 2}) MainSceneTest::StorePet(id, 1200000, GameConfig::HUNGRY_MAX_GAUGE, 0);
                        // Written after the three pets, so it replaces the list with one that
                        // names them several times.
                        PlayerPrefsEx::SetString("IdList", "0,0,0,0,1,1,2");
                    },
                    [](MainSceneTest&) {
                        const auto herd = Client::Game::Actor::ObjectManager::Instance().GetCharaList();
                        // Seven entries must give three pets; comparing neighbours then shows that
                        // none of them is a copy of the next.
                        ASSERT_EQ(herd.size(), 3u);
                        EXPECT_NE(herd[0]->ParamModel()->id, herd[1]->ParamModel()->id);
                        EXPECT_NE(herd[1]->ParamModel()->id, herd[2]->ParamModel()->id);
                    }},
        HostileCase{"TenThousandIds",
                    [] {
                        std::string ids;
                        for (std::int32_t id = 0; id < 10000; ++id) {
                            Client::Game::Model::CharactorParamModel(id, "名無しのリス", GameConfig::HUNGRY_MAX_GAUGE, 1200000)
                                .Save();
                            // Each pet gets a clock of the present second, so no time away is
                            // counted for it.
                            GrowthTimeModel(id, MainSceneTest::Now()).Save();
                            ids += (id ? "," : "") + std::to_string(id);
                        }
                        PlayerPrefsEx::SetString("IdList", ids);
                    },
                    [](MainSceneTest&) {
                        // Eight of the 10000 come on screen, and the last record must still load,
                        // so being left out does not delete it.
                        EXPECT_EQ(Client::Game::Actor::ObjectManager::Instance().GetCharaList().size(), 8u);
                        EXPECT_TRUE(CharactorParamModel::Load(9999)) << "the others stay in the store";
                    }},
        HostileCase{"RecordFromTheFuture",
                    [] {
                        MainSceneTest::StorePet(0, 1200000, 5000000, 0);
                        // Saved after StorePet to replace its clock with one a year ahead, which
                        // the scene must treat as no time passed.
                        GrowthTimeModel(0, MainSceneTest::Now() + 365LL * 86400).Save();
                    },
                    [](MainSceneTest&) {
                        EXPECT_EQ(CharactorParamModel::Load(0)->height, 1200000) << "frozen, not shrunk";
                    }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainSceneTest, AStoreThatCannotBeWrittenIsPlayedAndThePlayerToldOnce) {
    constexpr const char* kSavesFail = "いまはデータを保存できないみたい…このままだとリスたちの成長が残らないよ。"
                                       "保存先のフォルダや空き容量を確かめてね！";
    Testing::TempDir dir;
    const std::filesystem::path folder = dir / "data";
    // Uses a real file instead of the memory store, because writing to disk is what has to fail
    // here.
    Engine::PlayerPrefs::Open(folder / "prefs.db");
    StorePet(0, 1200000, 3000000, 0);
    Start();
    CloseMessage();  // the growth report

    // A file takes the folder's name: nothing can be written there any more.
    std::filesystem::remove_all(folder);
    // With an ordinary file under the folder's name, the folder cannot be made again and each save
    // fails.
    std::ofstream(folder) << "not a folder";
    ASSERT_TRUE(harness.Click("EatButton"));
    harness.RunSeconds(8.0f);
    // The count is right although nothing reached the disk: the values stay in memory and play
    // goes on from them.
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), 1) << "the herd plays on";
    EXPECT_TRUE(Shown("MessageDialog"));
    EXPECT_EQ(Message(), kSavesFail);
    CloseMessage();
    // The second meal tries to save and fails again, but the message was already given and does
    // not return.
    ASSERT_TRUE(harness.Click("EatButton"));
    harness.RunSeconds(8.0f);
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), 2);
    EXPECT_FALSE(Shown("MessageDialog")) << "told once";

    // The folder comes back: the next save writes everything the game kept.
    std::filesystem::remove(folder);
    // One save is enough to clear the failing state, and it writes the earlier changes too, not
    // just the newest.
    SavePause();
    EXPECT_FALSE(PlayerPrefsEx::SavesFailing());
    // Opens the file again so that the values below come from the disk and not from what was kept
    // in memory.
    Engine::PlayerPrefs::Open(folder / "prefs.db");
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), 2);
    EXPECT_GT(CharactorParamModel::Load(0)->hungry, 3000000);
    // Moves the store off the file before the temporary folder goes out of scope.
    Engine::PlayerPrefs::UseMemory();
}

TEST_F(MainSceneTest, TheAcornCountSaturatesAtItsLimit) {
    StorePet(0, 1200000, 3000000, 0);
    // One more would overflow a signed 32-bit number, so the count has to stay where it is while
    // the meal itself goes on.
    PlayerPrefsEx::SetInt("total_eat_count", INT_MAX);
    Start();
    CloseMessage();
    ASSERT_TRUE(harness.Click("EatButton"));
    harness.RunSeconds(8.0f);
    EXPECT_GT(CharactorParamModel::Load(0)->hungry, 3000000 - 30 * 20) << "the acorn was eaten";
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), INT_MAX);
}

} // namespace
