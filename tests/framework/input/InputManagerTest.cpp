// The input manager's queries: nothing touched, the mouse buttons as touches, the phone's
// touches and their phases (a cancelled one reads None), and the object under the touch.
#include "InputDriver.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Collider2D.h"
#include "support/Near.h"

#include <gtest/gtest.h>

namespace {

using Testing::ExpectNear;

// A hundredth of a pixel, which allows for rounding when positions are converted between screen,
// touch and world.
constexpr float kTolerance = 1e-2f;

using Engine::Vector2;
using Touch = Client::Framework::Input::InputManager::Touch;

// The parameter is true for the phone path and false for the mouse path. The base class uses it to
// set up the manager and to turn each finger action into a touch or a left button action.
class BothPathsTest : public Testing::InputManagerTestBase, public ::testing::WithParamInterface<bool> {
protected:
    BothPathsTest() : InputManagerTestBase(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Path, BothPathsTest, ::testing::Values(false, true),
                         Testing::PathName);

// Index 1 is asked for as well, so a touch that does not exist must give zero and not read past
// the end.
TEST_P(BothPathsTest, WithNothingTouchedThereIsNoPhaseAndEveryPositionIsZero) {
    inject.MouseMove({100, 100});  // a cursor without a button is no touch
    Frame();
    EXPECT_EQ(manager->touchCount(), 0);
    EXPECT_EQ(manager->phase(), Touch::None);
    EXPECT_EQ(manager->position(), (Vector2{0, 0}));
    EXPECT_EQ(manager->GetTouchPosition(1), (Vector2{0, 0}));
    EXPECT_EQ(manager->deltaPosition(), (Vector2{0, 0}));
    EXPECT_EQ(manager->GetTouchDeltaPosition(1), (Vector2{0, 0}));
    EXPECT_EQ(manager->GetTouchObject(), nullptr);
}

// Each step is followed by one frame, because the manager sees injected input only after the loop
// has applied it. The phase then describes that frame alone.
TEST_P(BothPathsTest, AFingerBeginsMovesAndEnds) {
    Press({100, 200});
    Frame();
    EXPECT_EQ(manager->touchCount(), 1);
    EXPECT_EQ(manager->phase(), Touch::Began);
    ExpectNear(manager->position(), {100, 200}, kTolerance);
    MoveTo({140, 180});
    Frame();
    // The finger went from (100, 200) to (140, 180), a movement of (40, -20). The phone reports it
    // in full, the mouse as (10, -5).
    EXPECT_EQ(manager->phase(), Touch::Moved);
    ExpectNear(manager->position(), {140, 180}, kTolerance);
    // The mouse's movement reads at a quarter.
    ExpectNear(manager->deltaPosition(), GetParam() ? Vector2{40, -20} : Vector2{10, -5}, kTolerance);
    Release({140, 180});
    Frame();
    EXPECT_EQ(manager->phase(), Touch::Ended);
}

class MouseTest : public Testing::InputManagerTestBase {
protected:
    MouseTest() : InputManagerTestBase(false) {}
};

// The count is the button's index plus one, not the number of buttons held: button 2 alone gives
// 3. That button is counted but has no phase, so a count above zero does not promise one.
TEST_F(MouseTest, TheFirstActiveButtonGivesTheCountAndOnlyLeftAndRightGivePhases) {
    const struct {
        int button, count;
        Touch down, held, up;
    } cases[] = {
        {0, 1, Touch::Began, Touch::Moved, Touch::Ended},
        {1, 2, Touch::Began, Touch::Moved, Touch::Ended},
        {2, 3, Touch::None, Touch::None, Touch::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        inject.MouseDown(c.button, {10, 10});
        Frame();
        EXPECT_EQ(manager->touchCount(), c.count);
        EXPECT_EQ(manager->phase(), c.down);
        // Nothing moves between these two frames, yet a held button reads Moved.
        Frame();
        EXPECT_EQ(manager->touchCount(), c.count);
        EXPECT_EQ(manager->phase(), c.held);  // held never reads Stationary
        inject.MouseUp(c.button, {10, 10});
        Frame();
        // The frame of the release still counts the button, so that Ended can be read. Only the
        // next frame drops to zero, which also leaves a clean start for the next case.
        EXPECT_EQ(manager->touchCount(), c.count);
        EXPECT_EQ(manager->phase(), c.up);
        Frame();
        EXPECT_EQ(manager->touchCount(), 0);
    }
}

// The right button went down a frame earlier and would give a count of 2 and Moved. A count of 1
// and Began can therefore only come from the left.
TEST_F(MouseTest, TheLeftButtonDecidesBeforeTheRight) {
    inject.MouseDown(1, {10, 10});
    Frame();
    inject.MouseDown(0, {10, 10});
    Frame();
    EXPECT_EQ(manager->touchCount(), 1);
    EXPECT_EQ(manager->phase(), Touch::Began);  // not the right button's Moved
    ExpectNear(manager->GetTouchPosition(5), {10, 10}, kTolerance);  // any index is the cursor
}

class PhoneTest : public Testing::InputManagerTestBase {
protected:
    PhoneTest() : InputManagerTestBase(true) {}
};

// The finger ids 11 and 12 are not indices; touches are read in the order they began. Only the
// second one moves, so phase(), which reads the first, stays Stationary while index 1 reports the
// 20 pixels.
TEST_F(PhoneTest, TouchesAreReadByIndexAndStationaryIsKept) {
    inject.TouchBegin(11, {100, 100});
    inject.TouchBegin(12, {300, 500});
    Frame();
    EXPECT_EQ(manager->touchCount(), 2);
    ExpectNear(manager->GetTouchPosition(1), {300, 500}, kTolerance);
    inject.TouchMove(12, {320, 500});
    Frame();
    EXPECT_EQ(manager->phase(), Touch::Stationary);
    ExpectNear(manager->GetTouchDeltaPosition(1), {20, 0}, kTolerance);
}

// The touch is still counted in the frame that cancels it, so code that waits for Ended never sees
// it for this touch.
TEST_F(PhoneTest, ACancelledTouchReadsNone) {
    inject.TouchBegin(1, {100, 100});
    Frame();
    inject.TouchCancel(1, {100, 100});
    Frame();
    EXPECT_EQ(manager->touchCount(), 1);
    EXPECT_EQ(manager->phase(), Touch::None);
}

TEST_F(PhoneTest, ThePlatformDecidesThePath) {
    EXPECT_FALSE(InputManager::IsPhonePlatform("Linux"));
    EXPECT_TRUE(InputManager::IsPhonePlatform("Android"));
    EXPECT_TRUE(InputManager::IsPhonePlatform("iPhone"));
}

// An orthographic main camera at the origin, one world unit per pixel: screen (320, 568)
// is world (0, 0).
class TouchObjectTest : public Testing::InputManagerTestBase {
protected:
    // The orthographic size is half the visible height, so 568 on a screen 1136 high makes one
    // unit one pixel. The camera stands at z -10 to have the colliders at z 0 in front of it.
    TouchObjectTest() : InputManagerTestBase(false) {
        Engine::GameObject& object = Engine::World::Current().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetLocalPosition({0, 0, -10});
        mainCamera = &object.AddComponent<Engine::Camera>();
        mainCamera->orthographic = true;
        mainCamera->orthographicSize = 568;
    }
    // Only a square collider centred on the given point and no picture, since the touch looks for
    // colliders.
    Engine::GameObject& Sprite(Vector2 at, float size) {
        Engine::GameObject& object = Engine::World::Current().CreateObject("sprite");
        object.transform().SetLocalPosition({at.x, at.y, 0});
        object.AddComponent<Engine::BoxCollider2D>().size = {size, size};
        return object;
    }
    // The frame is part of the touch: until it has run, the manager does not know of the press.
    void TouchAt(Vector2 screen) {
        inject.MouseDown(0, screen);
        Frame();
    }
    Engine::Camera* mainCamera;
};

// Screen (420, 618) less the centre (320, 568) is world (100, 50), the middle of the pet.
TEST_F(TouchObjectTest, TheTouchLandsOnTheObjectOfTheColliderUnderIt) {
    Engine::GameObject& pet = Sprite({100, 50}, 40);
    TouchAt({420, 618});
    ExpectNear(manager->GetTouchScreenPosition(0), {100, 50}, kTolerance);
    EXPECT_EQ(manager->GetTouchObject(), &pet);
    EXPECT_EQ(manager->GetTouchObject(mainCamera), &pet);
}

// The touch is at world (100, 0). The colliders cover y 30 to 70 and -70 to -30, so it falls in
// the gap between them.
TEST_F(TouchObjectTest, NoObjectOffTheColliders) {
    Sprite({100, 50}, 40);
    Sprite({100, -50}, 40);  // straight below: a ray from empty space would reach it
    TouchAt({420, 568});
    EXPECT_EQ(manager->GetTouchObject(), nullptr);
}

// The touch is at world (0, 12), inside both squares and nearer the centre of the second. The
// first is still chosen, so age decides and not distance.
TEST_F(TouchObjectTest, OfOverlappingCollidersTheOldestIsTouched) {
    Engine::GameObject& first = Sprite({0, 0}, 100);
    Sprite({0, 10}, 100);
    TouchAt({320, 580});
    EXPECT_EQ(manager->GetTouchObject(), &first);
}

// The middle of the screen is world (0, 0) for the main camera, where nothing lies, but (1000, 0)
// for the side camera, where the pet is. The side camera has no MainCamera tag, so the call
// without an argument keeps using the other one.
TEST_F(TouchObjectTest, AGivenCameraIsUsedInsteadOfTheMainOne) {
    Engine::GameObject& pet = Sprite({1000, 0}, 40);
    Engine::GameObject& other = Engine::World::Current().CreateObject("Side Camera");
    other.transform().SetLocalPosition({1000, 0, -10});
    auto& side = other.AddComponent<Engine::Camera>();
    side.orthographic = true;
    side.orthographicSize = 568;
    TouchAt({320, 568});
    EXPECT_EQ(manager->GetTouchObject(), nullptr);
    EXPECT_EQ(manager->GetTouchObject(&side), &pet);
}

} // namespace
