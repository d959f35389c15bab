// Rotations and matrices: Euler round trips, composition order, inverses, projection.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "support/Near.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Testing::ExpectNear;

using namespace Engine;

TEST(MathTest, EulerAppliesZThenXThenY) {
    // 90° about z takes x to y; then 90° about x takes y to z; then 90° about y takes z to x.
    ExpectNear(Quaternion::Euler({90, 90, 90}) * Vector3{1, 0, 0}, {1, 0, 0});
    ExpectNear(Quaternion::Euler({0, 0, 90}) * Vector3{1, 0, 0}, {0, 1, 0});
    ExpectNear(Quaternion::Euler({0, 90, 0}) * Vector3{0, 0, 1}, {1, 0, 0});
    ExpectNear(Quaternion::Euler({-90, 0, 0}) * Vector3{0, 0, 1}, {0, 1, 0});
}

TEST(MathTest, EulerAnglesRoundTrip) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f), tilt(-85.0f, 85.0f);
    for (int i = 0; i < 200; ++i) {
        Vector3 degrees{tilt(random), angle(random), angle(random)};
        Quaternion q = Quaternion::Euler(degrees);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        ExpectNear(back * Vector3{1, 2, 3}, q * Vector3{1, 2, 3});
    }
    ExpectNear(Quaternion::Euler({-60, 40, -30}).eulerAngles(), {300, 40, 330});
}

TEST(MathTest, TrsInverseAndComposition) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler({10, 20, 30}), {2, 3, 4});
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({5, -6, 7})), {5, -6, 7});
    Matrix4x4 product = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.At(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    ExpectNear(Matrix4x4::TRS({1, 0, 0}, Quaternion::Identity(), {2, 2, 2}).MultiplyPoint3x4({1, 1, 1}), {3, 2, 2});
}

TEST(MathTest, PerspectiveMapsNearAndFarPlanesToTheClipRange) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 1.0f, 1.0f, 100.0f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
    // A point on the top edge of the view at depth d has y = d * tan(30°).
    EXPECT_NEAR(p.MultiplyPoint({0, 10 * std::tan(3.14159265f / 6), 10}).y, 1.0f, 1e-4f);
}

} // namespace
