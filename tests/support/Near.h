// Approximate comparisons of engine vectors and rectangles, for tests.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

namespace Testing {

// Compares engine vectors and rectangles one component at a time, each within an absolute
// tolerance, so one call can report several mismatches and the test still runs on. The distance
// itself is not bounded: with 1e-3, a Vector2 off by 0.0009 on both axes passes.
inline void ExpectNear(Engine::Vector2 actual, Engine::Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(Engine::Rect actual, Engine::Rect expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace Testing
