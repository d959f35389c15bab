// Camera conversions: world to screen and back, rays, both projections, the main camera,
// and its matrices kept only while nothing they are made from changes.
#include "engine/camera/Camera.h"

#include "engine/core/Screen.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Testing::ExpectNear;

// Used for pixels and world units alike. Coordinates here run into the thousands, where
// neighbouring floats are already about 0.0002 apart.
constexpr float kTolerance = 1e-2f;

using namespace Engine;

// The parameter picks the projection: true is orthographic, false is perspective. Each test below
// runs once with either.
class CameraTest : public Testing::EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    CameraTest() {
        Screen::SetSize(640, 1136);
        auto& object = World::Current().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetLocalPosition({0, 1000, -3000});
        object.transform().SetLocalEulerAngles({20, 0, 0});
        camera = &object.AddComponent<Camera>();
        camera->orthographic = GetParam();
        camera->orthographicSize = 1136;
        camera->farClipPlane = 10000;
    }
    // Not owned: the component belongs to the object created in the current world.
    Camera* camera;
};

TEST_P(CameraTest, WorldToScreenAndBackRoundTrips) {
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{300, 0, -1500}, Vector3{-200, 50, 1500}}) {
        // The z of the result is the depth in front of the camera. The way back needs it, since x
        // and y alone only name a line through the world.
        Vector3 screen = camera->WorldToScreenPoint(world);
        ExpectNear(camera->ScreenToWorldPoint(screen), world, kTolerance);
    }
    // The point straight ahead lands in the middle of the screen.
    Vector3 ahead = camera->gameObject().transform().position() + camera->gameObject().transform().forward() * 500;
    // Half of 640 and of 1136 gives the middle, 320 and 568; the depth is the 500 units stepped
    // forward.
    ExpectNear(camera->WorldToScreenPoint(ahead), {320, 568, 500}, kTolerance);
}

TEST_P(CameraTest, ARayThroughAScreenPointPassesThroughItsWorldPoint) {
    Vector3 target{250, 0, 800};
    Vector3 screen = camera->WorldToScreenPoint(target);
    Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-4f);
    // With a direction of length one, this dot product is the distance along the ray to the point
    // nearest the target.
    float along = Vector3::Dot(target - ray.origin, ray.direction);
    // Looser than the other checks: the target is nearly 4000 units from the camera, and over that
    // distance a tiny error in the direction grows.
    ExpectNear(ray.GetPoint(along), target, 0.5f);
}

TEST_P(CameraTest, MainIsTheTaggedActiveCamera) {
    EXPECT_EQ(Camera::main(), camera);
    // The tag stays, so this shows that an inactive camera is passed over even when it is the only
    // tagged one.
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_P(CameraTest, KeptMatricesFollowEveryChangeOfTheCameraItsParentOrTheScreen) {
    auto& rig = World::Current().CreateObject("rig");
    camera->gameObject().SetParent(&rig, false);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, each applied on top of those before it. The projection is flipped before
    // the screen changes, so that last step runs with the other kind than the test began with.
    const Change changes[] = {
        {"camera moved", [&] { camera->gameObject().transform().SetLocalPosition({5, 900, -2500}); }},
        {"parent turned", [&] { rig.transform().SetLocalEulerAngles({0, 15, 0}); }},
        {"field of view", [&] { camera->fieldOfView = 45; }},
        {"size", [&] { camera->orthographicSize = 600; }},
        {"planes", [&] { camera->nearClipPlane = 1, camera->farClipPlane = 5000; }},
        {"projection", [&] { camera->orthographic = !camera->orthographic; }},
        {"screen", [&] { Screen::SetSize(1136, 640); }},
    };
    const Vector3 world{120, 40, 300};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        (void)camera->WorldToScreenPoint(world);  // made and kept before the change
        change.apply();
        const Transform& placed = camera->gameObject().transform();
        // Built from scratch out of the current position and rotation. The scale is fixed at one,
        // so the scale of the camera or its parent has no part in the view.
        const Matrix4x4 view = Matrix4x4::TRS(placed.position(), placed.rotation(), Vector3::One()).Inverse();
        const Matrix4x4 kept = camera->worldToCameraMatrix();
        // Compares bits, not nearness: a kept matrix must be exactly what a fresh calculation
        // gives, and a stale one can't hide within a tolerance.
        EXPECT_EQ(std::memcmp(kept.m, view.m, sizeof view.m), 0);
        // The orthographic size is half the height, so this is half the width: at first 1136 times
        // 640/1136 is 640, and after the last change 600 times 1136/640 is 1065.
        const float aspect = camera->aspect(), half = camera->orthographicSize * aspect;
        const Matrix4x4 projection =
            camera->orthographic ? Matrix4x4::Orthographic(-half, half, -camera->orthographicSize, camera->orthographicSize,
                                                           camera->nearClipPlane, camera->farClipPlane)
                                 : Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane);
        const Matrix4x4 keptProjection = camera->projectionMatrix();
        EXPECT_EQ(std::memcmp(keptProjection.m, projection.m, sizeof projection.m), 0);
    }
}

// The last argument names each run after its projection, so a failure tells which one broke.
INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& projection) { return projection.param ? "Orthographic" : "Perspective"; });

} // namespace
