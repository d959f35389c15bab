// Fingers over frames: Began, Stationary, Moved with this frame's movement, Ended or
// Canceled for one frame and then gone; a touch begun and ended in one frame; the
// conversion of SDL's normalised coordinates; the order of several touches.
#include "InputFixture.h"

#include "engine/input/Touch.h"
#include "support/Near.h"

#include <gtest/gtest.h>

#include <SDL_events.h>

namespace {

using Testing::ExpectNear;

using Engine::TouchPhase;
using Engine::Vector2;

// A finger is followed by its id while its phase advances frame by frame. Positions are compared
// with a tolerance because SDL gives finger coordinates as fractions of the window, in floats.
class TouchTest : public Testing::InputTestBase {};

TEST_F(TouchTest, ATouchGoesThroughItsPhasesAndIsGoneAfterEnding) {
    inject.TouchBegin(7, {100, 200});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    ExpectNear(input.GetTouch(0).position, {100, 200});
    ExpectNear(input.GetTouch(0).deltaPosition, {0, 0});

    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    inject.TouchMove(7, {110, 190});
    inject.TouchMove(7, {130, 180});
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Both moves count as one movement from the last frame's position: (130, 180) - (100, 200) =
    // (30, -20).
    ExpectNear(input.GetTouch(0).deltaPosition, {30, -20});

    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    ExpectNear(input.GetTouch(0).deltaPosition, {0, 0});

    // The end event carries a position of its own, so the last stretch from y 180 to 170 is still
    // reported, and the touch stays in the list for that frame.
    inject.TouchEnd(7, {130, 170});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    ExpectNear(input.GetTouch(0).deltaPosition, {0, -10});

    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchTest, ACancelledTouchReadsCanceledForOneFrame) {
    inject.TouchBegin(1, {50, 50});
    Frame();
    inject.TouchCancel(1, {50, 50});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchTest, ATouchBegunAndEndedInOneFrameIsSeenBeganThenEnded) {
    inject.TouchBegin(3, {10, 20});
    inject.TouchMove(3, {15, 20});
    inject.TouchEnd(3, {20, 20});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The begin and the move are applied in the first frame, but the end is held back to the next,
    // so code that looks once a frame sees both phases. The remaining step from x 15 to 20 becomes
    // the second frame's movement of 5.
    ExpectNear(input.GetTouch(0).position, {15, 20});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    ExpectNear(input.GetTouch(0).deltaPosition, {5, 0});
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchTest, AFingerLiftedAndPutDownAgainInOneFrameIsANewTouchNextFrame) {
    inject.TouchBegin(2, {10, 10});
    Frame();
    inject.TouchEnd(2, {10, 10});
    // The finger id is the same, so the new touch has to wait until the old one has been reported
    // as ended. Merging them would look like one finger jumping from (10, 10) to (300, 300).
    inject.TouchBegin(2, {300, 300});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    ExpectNear(input.GetTouch(0).position, {300, 300});
}

TEST_F(TouchTest, SdlFingerCoordinatesBecomeBottomLeftPixels) {
    SDL_Event event{};
    event.tfinger.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 9;
    event.tfinger.x = 0.25f;
    event.tfinger.y = 0.25f;  // a quarter down from the top
    input.Queue(event);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    // x is 0.25 × 640 = 160, and y is flipped: (1 - 0.25) × 1136 = 852. Being a fraction and not a
    // pixel row, y loses no extra 1 as the mouse does.
    ExpectNear(input.GetTouch(0).position, {160, 852});
}

TEST_F(TouchTest, TouchesAreListedOldestFirst) {
    inject.TouchBegin(5, {10, 10});
    Frame();
    // The later finger has the lower id, so sorting by id would fail here.
    inject.TouchBegin(4, {20, 20});
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 5);
    EXPECT_EQ(input.GetTouch(1).fingerId, 4);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    inject.TouchEnd(5, {10, 10});
    // The first frame shows finger 5 as ended and the second drops it. Finger 4 then moves from
    // index 1 to 0, so a touch must be followed by its fingerId and not by its index.
    Frame();
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 4);
}

TEST_F(TouchTest, AMissingTouchIsReportedAndReadsEmpty) {
    // The capture has to be in place before the call that writes the line.
    Testing::ConsoleCapture console;
    // An index out of range still gives a touch that can be read, at position zero, along with the
    // console line.
    const Engine::Touch& touch = input.GetTouch(0);
    EXPECT_EQ(touch.position, (Vector2{0, 0}));
    EXPECT_TRUE(console.Contains("no touch 0"));
}

} // namespace
