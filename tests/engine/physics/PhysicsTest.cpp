// 3D ray queries: hits and misses against boxes and spheres, rotated and scaled objects,
// the nearest first, inactive colliders ignored, rays that start inside.
#include "engine/physics/Physics.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Engine;

// Place puts one collider into the current world, and the tests shape it through the returned
// reference before casting. Most distances can be worked out by hand, as the centre's depth less
// half the extent along the ray.
class PhysicsTest : public Testing::EngineTest {
protected:
    template <class T>
    T& Place(Vector3 position, Vector3 eulerDegrees = {}, Vector3 scale = {1, 1, 1}) {
        GameObject& object = World::Current().CreateObject("collider");
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalEulerAngles(eulerDegrees);
        object.transform().SetLocalScale(scale);
        return object.AddComponent<T>();
    }
    // Casts along +z. An empty result means a miss, which keeps it apart from a hit at distance 0.
    static std::optional<float> DistanceAlongZ(Vector3 origin = {}, float maxDistance = Physics::kInfinity) {
        auto hit = Physics::Raycast({origin, {0, 0, 1}}, maxDistance);
        if (!hit) return std::nullopt;
        return hit->distance;
    }
};

TEST_F(PhysicsTest, ABoxIsHitOnItsNearFace) {
    BoxCollider& box = Place<BoxCollider>({0, 0, 10});
    box.size = {2, 2, 2};
    auto hit = Physics::Raycast({{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    // The centre is at 10 and half the depth is 1, so the near face is at 9.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 9.0f, 1e-4f);
}

TEST_F(PhysicsTest, MissesAgainstABox) {
    Place<BoxCollider>({0, 0, 10}).size = {2, 2, 2};
    const struct {
        const char* name;
        Ray ray;
        float maxDistance;
    } cases[] = {
        {"passes beside", {{1.5f, 0, 0}, {0, 0, 1}}, Physics::kInfinity},
        {"points away", {{0, 0, 0}, {0, 0, -1}}, Physics::kInfinity},
        {"stops short", {{0, 0, 0}, {0, 0, 1}}, 8.9f},
        {"has no direction", {{0, 0, 0}, {0, 0, 0}}, Physics::kInfinity},
    };
    // The box reaches 1 to either side, so x 1.5 passes it, and its near face at 9 is just beyond
    // the limit of 8.9. A zero direction counts as a miss and not as an error.
    for (const auto& c : cases) EXPECT_FALSE(Physics::Raycast(c.ray, c.maxDistance)) << c.name;
}

TEST_F(PhysicsTest, TheObjectsRotationAndScaleShapeTheBox) {
    const struct {
        const char* name;
        Vector3 euler, scale, boxSize;
        float distance;
    } cases[] = {
        {"plain", {}, {1, 1, 1}, {4, 1, 1}, 9.5f},
        {"long side turned toward the ray", {0, 90, 0}, {1, 1, 1}, {4, 1, 1}, 8.0f},
        {"stretched along z", {}, {1, 1, 6}, {1, 1, 1}, 7.0f},
        {"stretched then turned", {0, 90, 0}, {6, 1, 1}, {1, 1, 1}, 7.0f},
    };
    for (const auto& c : cases) {
        // The rows place their boxes at the same spot, so an older one with a nearer face would
        // hide the row under test.
        World::Current().Clear();
        Place<BoxCollider>({0, 0, 10}, c.euler, c.scale).size = c.boxSize;
        auto distance = DistanceAlongZ();
        ASSERT_TRUE(distance) << c.name;
        // The distance is 10 less half the box's extent along z: 1 gives 9.5, 4 gives 8 and 6
        // gives 7. In the last row the scale stretches the box along its own x before the turn
        // brings that side onto z; scaling after the turn would give 9.5.
        EXPECT_NEAR(*distance, c.distance, 1e-3f) << c.name;
    }
}

TEST_F(PhysicsTest, AParentsPlacementCarriesToTheChildsCollider) {
    GameObject& parent = World::Current().CreateObject("parent");
    parent.transform().SetLocalPosition({0, 0, 20});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = World::Current().CreateObject("child");
    child.SetParent(&parent, false);
    child.transform().SetLocalPosition({0, 0, -5});  // world z 10
    child.AddComponent<BoxCollider>();               // world size 2
    auto distance = DistanceAlongZ();
    ASSERT_TRUE(distance);
    // The parent's scale stretches the child's offset as well as its box: 20 + 2 × (-5) = 10, and
    // half of the size 2 comes off that.
    EXPECT_NEAR(*distance, 9.0f, 1e-3f);
}

TEST_F(PhysicsTest, ASpheresRadiusScalesWithTheLargestAxis) {
    SphereCollider& sphere = Place<SphereCollider>({0, 0, 10}, {}, {1, 3, 2});
    sphere.radius = 0.5f;
    // The largest scale, 3, applies in all directions, so the sphere stays round: 0.5 × 3 = 1.5.
    // That is why the ray along z meets it at 8.5 although the z scale is only 2.
    EXPECT_NEAR(sphere.worldRadius(), 1.5f, 1e-5f);
    auto distance = DistanceAlongZ();
    ASSERT_TRUE(distance);
    EXPECT_NEAR(*distance, 8.5f, 1e-3f);
    // At x 1.6 the ray passes just outside the radius of 1.5.
    EXPECT_FALSE(Physics::Raycast({{1.6f, 0, 0}, {0, 0, 1}}));
}

TEST_F(PhysicsTest, ASphereCenterIsPlacedByTheObject) {
    SphereCollider& sphere = Place<SphereCollider>({5, 0, 0}, {0, 90, 0});
    sphere.center = {0, 0, 2};  // turned to +x: world (7, 0, 0)
    auto hit = Physics::Raycast({{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(hit);
    // The object's turn carries the centre's offset along: 5 + 2 = 7, less the radius of 0.5.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

TEST_F(PhysicsTest, TheNearestColliderWinsWhateverTheOrderOfCreation) {
    BoxCollider& far = Place<BoxCollider>({0, 0, 10});
    SphereCollider& near = Place<SphereCollider>({0, 0, 5});
    auto hit = Physics::Raycast({{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);

    auto all = Physics::RaycastAll({{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(all.size(), 2u);
    // The list is sorted by distance and not by creation: the sphere is met at 4.5, the box at
    // 9.5. The limit of 7.0 below therefore leaves only the sphere.
    EXPECT_EQ(all[0].collider, &near);
    EXPECT_EQ(all[1].collider, &far);
    EXPECT_EQ(Physics::RaycastAll({{0, 0, 0}, {0, 0, 1}}, 7.0f).size(), 1u);
}

TEST_F(PhysicsTest, InactiveObjectsAndTheirChildrenAreIgnored) {
    BoxCollider& hidden = Place<BoxCollider>({0, 0, 5});
    GameObject& parent = World::Current().CreateObject("parent");
    GameObject& child = World::Current().CreateObject("child");
    child.SetParent(&parent);
    child.transform().SetLocalPosition({0, 0, 7});
    child.AddComponent<BoxCollider>();
    BoxCollider& visible = Place<BoxCollider>({0, 0, 9});
    hidden.gameObject().SetActive(false);
    // The child itself is never switched off; its parent's state is enough to hide its collider.
    // Both hidden boxes stand in front of the visible one, so either would be hit first if it
    // still counted.
    parent.SetActive(false);
    auto hit = Physics::Raycast({{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &visible);
}

TEST_F(PhysicsTest, ARayStartingInsideHitsAtDistanceZero) {
    Place<BoxCollider>({0, 0, 0}, {0, 30, 0}).size = {2, 2, 2};
    Place<SphereCollider>({10, 0, 0});
    // The first origin lies inside the turned box, the second inside the sphere.
    for (Vector3 origin : {Vector3{0.2f, 0.1f, 0}, Vector3{10.1f, 0, 0}}) {
        auto hit = Physics::Raycast({origin, {0, 0, 1}});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->distance, 0.0f);
        // The comparison is exact because the hit point is the ray's own origin, not a point
        // worked out on the surface.
        EXPECT_EQ(hit->point, origin);
    }
}

TEST_F(PhysicsTest, AFlattenedBoxIsNeverHit) {
    // A scale of 0 leaves the box without height, and such a transform has no inverse to bring a
    // ray into the box's own space. The ray runs in the very plane of the flat box and still
    // misses.
    Place<BoxCollider>({0, 0, 10}, {}, {1, 0, 1});
    EXPECT_FALSE(DistanceAlongZ());
}

} // namespace
