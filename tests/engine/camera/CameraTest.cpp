// Camera conversions: world to screen and back, rays, both projections, the main camera.
#include "engine/camera/Camera.h"

#include "engine/core/Screen.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Testing::ExpectNear;

constexpr float kTolerance = 1e-2f;

using namespace Engine;

// The parameter picks the projection, true for orthographic, so each test here runs once for
// either kind.
class CameraTest : public Testing::EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    CameraTest() {
        Screen::SetSize(640, 1136);
        auto& object = World::Current().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetLocalPosition({0, 1000, -3000});
        object.transform().SetLocalEulerAngles({20, 0, 0});
        // The component belongs to the object in the world; this pointer only refers to it.
        camera = &object.AddComponent<Camera>();
        camera->orthographic = GetParam();
        camera->orthographicSize = 1136;
        camera->farClipPlane = 10000;
    }
    Camera* camera;
};

// A screen point's z carries the depth in front of the camera, and the way back needs it: x and y
// alone name a whole line of world points.
TEST_P(CameraTest, WorldToScreenAndBackRoundTrips) {
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{300, 0, -1500}, Vector3{-200, 50, 1500}}) {
        Vector3 screen = camera->WorldToScreenPoint(world);
        ExpectNear(camera->ScreenToWorldPoint(screen), world, kTolerance);
    }
    // The point straight ahead lands in the middle of the screen.
    Vector3 ahead = camera->gameObject().transform().position() + camera->gameObject().transform().forward() * 500;
    // The middle is half of 640 by 1136, and z is the 500 units walked along forward.
    ExpectNear(camera->WorldToScreenPoint(ahead), {320, 568, 500}, kTolerance);
}

TEST_P(CameraTest, ARayThroughAScreenPointPassesThroughItsWorldPoint) {
    Vector3 target{250, 0, 800};
    Vector3 screen = camera->WorldToScreenPoint(target);
    Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-4f);
    // With a direction of unit length, checked just above, the dot product is the distance along
    // the ray to the point nearest the target. That point must then coincide with the target.
    float along = Vector3::Dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 0.5f);
}

// The object keeps its tag when it is switched off, so being inactive is enough for main() to
// return null.
TEST_P(CameraTest, MainIsTheTaggedActiveCamera) {
    EXPECT_EQ(Camera::main(), camera);
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& projection) { return projection.param ? "Orthographic" : "Perspective"; });

} // namespace
