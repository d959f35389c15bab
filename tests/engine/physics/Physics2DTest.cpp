// 2D queries in the world XY plane: points in rotated and scaled boxes and circles, the
// oldest collider first, rays with the nearest hit and hits at the origin, inactive ignored.
#include "engine/physics/Physics2D.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

class Physics2DTest : public Testing::EngineTest {
protected:
    // Returns the new collider with its default shape, and the tests then set offset, size or
    // radius through the reference. The object belongs to the current world, so the reference is
    // good only until that world is cleared.
    template <class T>
    T& Place(Vector2 position, float zDegrees = 0, Vector2 scale = {1, 1}) {
        GameObject& object = World::Current().CreateObject("collider");
        object.transform().SetLocalPosition({position.x, position.y, 3});  // z plays no part
        object.transform().SetLocalEulerAngles({0, 0, zDegrees});
        object.transform().SetLocalScale({scale.x, scale.y, 1});
        return object.AddComponent<T>();
    }
};

TEST_F(Physics2DTest, ABoxContainsPointsByItsOffsetSizeRotationAndScale) {
    const struct {
        const char* name;
        float zDegrees;
        Vector2 scale, point;
        bool inside;
    } cases[] = {
        {"centre", 0, {1, 1}, {11, 20}, true},
        {"edge counts", 0, {1, 1}, {13, 21}, true},
        {"beyond the width", 0, {1, 1}, {13.1f, 20}, false},
        {"scaled wider", 0, {2, 1}, {15.5f, 20}, true},     // offset 2, half width 4
        {"turned a quarter", 90, {1, 1}, {10, 22.5f}, true},  // offset now up, long side up
        {"turned, old width gone", 90, {1, 1}, {12.5f, 20}, false},
    };
    for (const auto& c : cases) {
        // A box left from the row before would be older and could answer in place of the new one.
        World::Current().Clear();
        BoxCollider2D& box = Place<BoxCollider2D>({10, 20}, c.zDegrees, c.scale);
        box.offset = {1, 0};
        box.size = {4, 2};
        // Unscaled, the box has its centre at (11, 20) and spans x 9 to 13 and y 19 to 21, so (13,
        // 21) is exactly its corner. Turned a quarter, its centre moves to (10, 21) and it spans x
        // 9 to 11 and y 19 to 23, which takes in (10, 22.5) and leaves out (12.5, 20).
        EXPECT_EQ(Physics2D::OverlapPoint(c.point) == &box, c.inside) << c.name;
    }
}

TEST_F(Physics2DTest, ACircleScalesWithTheLargerAxis) {
    CircleCollider2D& circle = Place<CircleCollider2D>({0, 0}, 0, {1, 3});
    circle.offset = {0, 1};  // world (0, 3)
    circle.radius = 1;       // world 3
    EXPECT_EQ(Physics2D::OverlapPoint({2.9f, 3}), &circle);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5.9f}), &circle);
    // The point is 2.2 away on both axes, about 3.11 in all, so it lies outside the radius of 3
    // though within a square of that half width.
    EXPECT_EQ(Physics2D::OverlapPoint({2.2f, 5.2f}), nullptr);
}

TEST_F(Physics2DTest, TheOldestColliderContainingThePointComesFirst) {
    CircleCollider2D& older = Place<CircleCollider2D>({0, 0});
    Place<BoxCollider2D>({0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0}), &older);
    older.gameObject().SetActive(false);
    // With the circle inactive, the box at the same place answers.
    EXPECT_NE(Physics2D::OverlapPoint({0.1f, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0.1f, 0}), &older);
}

TEST_F(Physics2DTest, ARayHitsTheNearestColliderAlongIt) {
    // The farther box is created first, so age alone would pick the wrong collider.
    Place<BoxCollider2D>({0, -10});
    CircleCollider2D& near = Place<CircleCollider2D>({0, -4});
    auto hit = Physics2D::Raycast({0, 0}, {0, -5});  // the length of the direction plays no part
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    // The distance is in world units, 4 less the radius of 0.5. Counted in lengths of the given
    // direction it would be 0.7.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hit->point.y, -3.5f, 1e-4f);
}

TEST_F(Physics2DTest, ARayStartingInsideHitsAtTheOrigin) {
    Place<CircleCollider2D>({0, -3});
    // A unit box turned by 45° reaches about 0.707 along the axes, and the origin's 0.3 + 0.2 =
    // 0.5 lies within that. The circle ahead is older but farther, so it loses to distance 0.
    BoxCollider2D& around = Place<BoxCollider2D>({0, 0}, 45);
    auto hit = Physics2D::Raycast({0.3f, 0.2f}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &around);
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_EQ(hit->point, (Vector2{0.3f, 0.2f}));
}

TEST_F(Physics2DTest, RaysThatMissOrStopShort) {
    Place<BoxCollider2D>({0, -10}, 30);
    GameObject& hidden = Place<CircleCollider2D>({5, 0}).gameObject();
    hidden.SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}));
    // For a unit box turned by 30° the near side is met at 10 - 0.5 / cos 30°, about 9.42, so a
    // limit of 9.0 stops short and the 9.5 below reaches it.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, -1}, 9.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    // The origin is inside the box, yet a ray without a direction hits nothing.
    EXPECT_FALSE(Physics2D::Raycast({0, -10}, {0, 0}));
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {0, -1}, 9.5f));
}

} // namespace
