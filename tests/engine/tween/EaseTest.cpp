// The easing curves against values worked out by hand, and their clamping.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using Engine::Ease;
using Engine::Easing::Evaluate;

// A single parameterised test passes each row's curve and progress to Evaluate and accepts a
// result within 1e-6 of the row's expected value, so another point is covered by adding a row.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchKnownPoints) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f);
}

// Worked rows: out-quad at 0.25 is 1 - 0.75^2 = 1 - 0.5625 = 0.4375, and out-quint at 0.2 is 1 -
// 0.8^5 = 1 - 0.32768 = 0.67232. Without the clamp, out-quint at -1 would give 1 - 2^5 = -31
// instead of 0, and linear at 2 would give 2.
INSTANTIATE_TEST_SUITE_P(Curves, EaseValues,
                         ::testing::Values(EaseCase{Ease::Linear, 0.0f, 0.0f}, EaseCase{Ease::Linear, 0.3f, 0.3f},
                                           EaseCase{Ease::Linear, 1.0f, 1.0f},
                                           // out-quad: 1 - (1 - t)^2
                                           EaseCase{Ease::Default, 0.0f, 0.0f}, EaseCase{Ease::Default, 0.5f, 0.75f},
                                           EaseCase{Ease::Default, 0.25f, 0.4375f},
                                           EaseCase{Ease::Default, 1.0f, 1.0f},
                                           // out-quint: 1 - (1 - t)^5
                                           EaseCase{Ease::OutQuint, 0.5f, 0.96875f},
                                           EaseCase{Ease::OutQuint, 0.2f, 0.67232f},
                                           EaseCase{Ease::OutQuint, 1.0f, 1.0f},
                                           // progress outside 0..1 is clamped
                                           EaseCase{Ease::OutQuint, -1.0f, 0.0f}, EaseCase{Ease::Linear, 2.0f, 1.0f}));

} // namespace
