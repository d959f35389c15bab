// Random draws, clamping and mapping as the pets' behaviour relies on them.
#include "framework/core/AMath.h"

#include "engine/core/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

using Client::Framework::AMath;

// Checks the random helpers by drawing many times and testing bounds, step size and reach, and the
// fixed calculations against known results. The draw counts are high enough that missing a
// reachable value by bad luck is practically ruled out.
class AMathTest : public Testing::EngineTest {};

TEST_F(AMathTest, RandIncludesBothBounds) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(AMath::Rand(0, 0), 0);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(AMath::Rand(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    // Both bounds are inclusive even at INT_MAX, where working out max + 1 in int would overflow.
    int top = AMath::Rand(INT_MAX - 1, INT_MAX);
    EXPECT_GE(top, INT_MAX - 1);
}

TEST_F(AMathTest, FRandGivesMultiplesOfAThousandthWithBothEndsReachable) {
    struct Case { float min, max; };
    for (Case c : {Case{1, 3}, Case{-500, 500}, Case{-1.5f, -0.9f}}) {
        SCOPED_TRACE(c.min);
        for (int i = 0; i < 2000; ++i) {
            float value = AMath::FRand(c.min, c.max, 1000);
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
            // With 1000 as the third argument, a draw such as 1.234 times 1000 must land near a
            // whole number. The match cannot be exact, since most thousandths have no exact float
            // form.
            float thousandths = value * 1000.0f;
            ASSERT_NEAR(thousandths, std::round(thousandths), 0.05f * std::fabs(c.max) + 0.01f);
        }
    }
    // A range of one step can only give its two ends.
    std::set<float> ends;
    for (int i = 0; i < 200; ++i) ends.insert(AMath::FRand(1.0f, 1.001f, 1000));
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(AMathTest, LotsPicksByWeight) {
    // Weights that add up to zero, or no weights, give -1, so a caller must check the result
    // before using it as an index.
    EXPECT_EQ(AMath::Lots(std::vector<int>{0, 0}), -1);
    EXPECT_EQ(AMath::Lots(std::vector<int>{}), -1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(AMath::Lots(std::vector<int>{0, 5}), 1);
    std::vector<int> counts(3);
    for (int i = 0; i < 3000; ++i) ++counts[AMath::Lots(std::vector<int>{1, 0, 2})];
    EXPECT_EQ(counts[1], 0);
    // Weights 1 and 2 share 3000 draws as about 1000 and 2000, which leaves the comparison a wide
    // margin.
    EXPECT_GT(counts[2], counts[0]);
}

TEST_F(AMathTest, RangeKeepsItsBoundsOrder) {
    struct Case { float min, value, max, expected; };
    for (Case c : {Case{0, 5, 10, 5}, Case{0, -1, 10, 0}, Case{0, 11, 10, 10}, Case{10, 5, 0, 10}}) {
        EXPECT_EQ(AMath::Range(c.min, c.value, c.max), c.expected);
        EXPECT_EQ(AMath::Range(int(c.min), int(c.value), int(c.max)), int(c.expected));
    }
    // The int form goes through float: 16777217 is not a float.
    EXPECT_EQ(AMath::Range(0, 16777217, INT_MAX), 16777216);
    // and saturates instead of overflowing at the top of the range.
    EXPECT_EQ(AMath::Range(0, INT_MAX, INT_MAX), INT_MAX);
}

TEST_F(AMathTest, LinerExtrapolatesWithoutClamping) {
    EXPECT_FLOAT_EQ(AMath::Liner(1000, 500, 1000, 90, 180), 180);
    // (1250 - 500) / 500 is 1.5, and 90 + 1.5 * 90 is 225, beyond the output end of 180.
    EXPECT_FLOAT_EQ(AMath::Liner(1250, 500, 1000, 90, 180), 225);
    EXPECT_FLOAT_EQ(AMath::Liner(-900, -1500, 1500, 200, 1000), 360);
}

TEST_F(AMathTest, VectorHelpers) {
    // A vector this short is set to zero instead of being stretched to length one.
    Engine::Vector3 tiny{0, 0, 0.000001f};
    AMath::Vector3Normalize(tiny);
    EXPECT_EQ(tiny, (Engine::Vector3{0, 0, 0}));
    Engine::Vector3 v{3, 0, 4};
    EXPECT_FLOAT_EQ(AMath::Vector3Length(v), 5);
    AMath::Vector3Normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(AMath::Vector3Distance({1, 1, 1}, {1, 4, 5}), 5);
    EXPECT_EQ(AMath::Vector2Diff({5, 5}, {2, 1}), (Engine::Vector2{3, 4}));
    EXPECT_FLOAT_EQ(AMath::Vector2Length({3, 4}), 5);
    EXPECT_EQ(AMath::BIT31, INT_MIN);
    EXPECT_EQ(AMath::BIT4, 16);
}

TEST_F(AMathTest, SrandSeedsFromTheLocalTimeSoTheSameMomentReplays) {
    AMath::Srand();
    // The wide range makes it very unlikely that two different seeds give the same first draw.
    int first = AMath::Rand(0, 1 << 30);
    AMath::Srand();
    EXPECT_EQ(AMath::Rand(0, 1 << 30), first);
    Engine::Clock::Main().Advance(1);
    AMath::Srand();
    EXPECT_NE(AMath::Rand(0, 1 << 30), first);
}

} // namespace
