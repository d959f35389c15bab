// The shared generator: ranges, degenerate ranges, reseeding replays the stream.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

// The range holds the seven values -3 to 3, as 4 is excluded. The fixed seed makes the 2000 draws
// the same on every run, so the check that all seven turn up can't fail by chance.
TEST(RandomTest, RangeStaysInsideHalfOpenBoundsAndReachesEveryValue) {
    Engine::Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int value = random.Range(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST(RandomTest, DegenerateAndExtremeRanges) {
    Engine::Random random(1);
    struct Case { int lo, hi; };
    // Equal bounds leave nothing to choose from, and the result is the bound itself.
    for (Case c : {Case{0, 0}, Case{5, 5}, Case{INT_MIN, INT_MIN}}) EXPECT_EQ(random.Range(c.lo, c.hi), c.lo);
    for (int i = 0; i < 200; ++i) {
        // The width of this range is 4,294,967,295, more than an int can hold.
        int wide = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        int reversed = random.Range(10, 5);  // (5, 10]
        EXPECT_GT(reversed, 5);
        EXPECT_LE(reversed, 10);
    }
}

TEST(RandomTest, ValueIsInUnitInterval) {
    Engine::Random random(3);
    for (int i = 0; i < 5000; ++i) {
        float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
}

// InitState(42) must match constructing with 42 and forget the twenty draws already made. Seed 43
// then shows that the seed really changes the stream.
TEST(RandomTest, ReseedingReplaysTheSameStream) {
    Engine::Random random(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(random.Range(0, 1000));
    random.InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.Range(0, 1000), first[i]);
    random.InitState(43);
    std::vector<int> other;
    for (int i = 0; i < 20; ++i) other.push_back(random.Range(0, 1000));
    EXPECT_NE(first, other);
}

} // namespace
