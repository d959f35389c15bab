// A pet's current height, hunger and stress from its stored values and the clock.
#include "game/model/GrowthRule.h"

#include "game/model/GameConfig.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace Client::Game::Model;

// Checks that GrowthRule works out present values as the stored value plus or minus a rate times
// the elapsed seconds, kept within limits. The parameterised suites place a clock the given number
// of seconds before kNow and compare the result; the plain tests cover the step count and the ends
// of the time range. A present earlier than the clock counts as no time passed.
constexpr std::int64_t kNow = 1'767'225'600;

// A negative elapsed puts the clock after kNow, which stands for a device clock that was set back.
struct Case {
    const char* what;
    std::int32_t stored;
    std::int64_t elapsed;
    std::int32_t expected;
};

class HeightTest : public ::testing::TestWithParam<Case> {};
class HungerTest : public ::testing::TestWithParam<Case> {};

TEST_P(HeightTest, GrowsTwoUnitsASecondUpToTheCap) {
    const Case& c = GetParam();
    CharactorParamModel pet(0, "", 0, c.stored);
    GrowthTimeModel clock(0, kNow - c.elapsed);
    EXPECT_EQ(GrowthRule::CurrentHeight(pet, clock, kNow), c.expected);
}

// An hour gives 500000 + 2 * 3600 = 507200. Sixty years give 3784320000 units, more than 32 bits
// signed can hold, so the product needs a wider type before the cap is applied.
INSTANTIATE_TEST_SUITE_P(Cases, HeightTest, ::testing::Values(
    Case{"an hour", 500000, 3600, 507200},
    Case{"capped", 9999000, 1000, 10000000},
    Case{"no time", 900000, 0, 900000},
    Case{"clock moved back freezes it", 900000, -100, 900000},
    Case{"thirty days back freezes it", 900000, -30LL * 86400, 900000},
    Case{"years away", 900000, 60LL * 365 * 86400, 10000000}));

TEST_P(HungerTest, DrainsThirtyUnitsASecondBetweenEmptyAndFull) {
    const Case& c = GetParam();
    // The same stored value goes into hunger and stress, so one expected number serves both.
    CharactorParamModel pet(0, "", c.stored, 0, 0, c.stored);
    GrowthTimeModel clock(0, kNow - c.elapsed);
    EXPECT_EQ(GrowthRule::CurrentHungry(pet, clock, kNow), c.expected);
    EXPECT_EQ(GrowthRule::CurrentStress(pet, clock, kNow), c.expected);  // same rate
}

// The limits apply to the result, not to the stored value: 10100000 - 30 * 3333 = 10000010 reads
// as 10000000, and one second later it is 9999980. At 233334 seconds the sum is -20 and reads 0.
INSTANTIATE_TEST_SUITE_P(Cases, HungerTest, ::testing::Values(
    Case{"an hour", 7000000, 3600, 6892000},
    Case{"starved", 7000000, 233334, 0},
    Case{"overfed reads full", 10100000, 3333, 10000000},
    Case{"overfed runs down", 10100000, 3334, 9999980},
    Case{"more than two years away", 7000000, 80'000'000, 0},
    Case{"clock moved back freezes it", 9999990, -100, 9999990},
    Case{"an hour back freezes it", 3000000, -3600, 3000000}));

TEST(GrowthRuleTest, StepsAreWholeSecondsSinceTheClock) {
    GrowthTimeModel clock(0, 1000);
    EXPECT_EQ(GrowthRule::Steps(clock, 1000), 0);
    EXPECT_EQ(GrowthRule::Steps(clock, 4600), 3600);
    EXPECT_EQ(GrowthRule::Steps(clock, 999), 0);  // the pet's present never goes back
    EXPECT_EQ(GrowthRule::Present(clock, 999), 1000);
    EXPECT_EQ(GrowthRule::Present(clock, 1001), 1001);
}

TEST(GrowthRuleTest, ARecordFromTheFutureKeepsTheHeightInRange) {
    CharactorParamModel pet(0, "", 0, -1000);
    GrowthTimeModel clock(0, INT_MAX);
    // The present is before the clock, so no steps are added and the stored -1000 itself has to be
    // raised to 0.
    EXPECT_EQ(GrowthRule::CurrentHeight(pet, clock, 0), 0);
}

TEST(GrowthRuleTest, CountsOnPastTheYear2038) {
    CharactorParamModel pet(0, "", 7000000, 900000);
    // The clock lies below 2147483647 and the present above it, 7200 seconds apart.
    GrowthTimeModel clock(0, 2147480000);
    EXPECT_EQ(GrowthRule::CurrentHeight(pet, clock, 2147487200), 900000 + 2 * 7200);
    EXPECT_EQ(GrowthRule::CurrentHungry(pet, clock, 2147487200), 7000000 - 30 * 7200);
}

} // namespace
