// The tap and pinch detectors on both paths: a tap for exactly one frame, what prevents
// one (too long, moved too far, a second finger, unset limits), a cancelled touch keeping
// the press, and pinch steps of 30, 10 and 3 pixels with two fingers or Shift + cursor.
#include "InputDriver.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

namespace {

using Engine::Vector2;
using Manager = Client::Framework::Input::InputManager;

class DetectorTest : public Testing::InputManagerTestBase, public ::testing::WithParamInterface<bool> {
protected:
    DetectorTest() : InputManagerTestBase(GetParam()) {}
};

// One frame of a tap scenario: what the finger does before the frame runs.
struct Step {
    enum Kind { Press, Hold, Move, Release } kind;
    float reportedMove = 0;  // for Move: the movement the manager reports this frame
};

class TapTest : public DetectorTest {
protected:
    // The frames (by index) in which `tap` was set.
    std::vector<int> Run(const std::vector<Step>& steps) {
        std::vector<int> taps;
        at_ = {100, 100};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            Act(steps[i]);
            Frame();
            if (manager->tap) taps.push_back(static_cast<int>(i));
        }
        return taps;
    }
    void Act(const Step& step) {
        switch (step.kind) {
        case Step::Press: Press(at_); break;
        case Step::Hold: break;
        case Step::Move:
            // The mouse's movement reads at a quarter.
            at_.x += GetParam() ? step.reportedMove : step.reportedMove * 4;
            MoveTo(at_);
            break;
        case Step::Release: Release(at_); break;
        }
    }
    Vector2 at_{100, 100};
};

INSTANTIATE_TEST_SUITE_P(Path, TapTest, ::testing::Values(false, true),
                         Testing::PathName);

TEST_P(TapTest, TapsAreSetForExactlyTheFrameOfTheRelease) {
    const std::vector<Step> quick{{Step::Press}, {Step::Hold}, {Step::Hold}, {Step::Release}, {Step::Hold}};
    const std::vector<Step> slow{{Step::Press}, {Step::Hold}, {Step::Hold}, {Step::Hold}, {Step::Hold},
                                 {Step::Hold},  {Step::Hold}, {Step::Release}};
    const struct {
        const char* name;
        float moveLimit, pressInterval;
        std::vector<Step> steps;
        std::vector<int> taps;
    } cases[] = {
        {"quick", 10, 0.1f, quick, {3}},
        {"held longer than the interval", 10, 0.1f, slow, {}},
        {"a small move", 10, 0.1f, {{Step::Press}, {Step::Move, 6}, {Step::Release}}, {2}},
        {"a move past the limit", 10, 0.1f, {{Step::Press}, {Step::Move, 12}, {Step::Release}}, {}},
        {"a move of exactly the limit", 10, 0.1f, {{Step::Press}, {Step::Move, 10}, {Step::Release}}, {}},
        {"limits left at zero", 0, 0, quick, {}},
    };
    for (const auto& c : cases) {
        manager->TapMoveLimit = c.moveLimit;
        manager->TapPressInterval = c.pressInterval;
        EXPECT_EQ(Run(c.steps), c.taps) << c.name;
        EXPECT_EQ(manager->tapState, Manager::TapState::None) << c.name;
    }
}

class TapLimitsTest : public Testing::InputManagerTestBase {
protected:
    explicit TapLimitsTest(bool phone) : InputManagerTestBase(phone) {
        manager->TapMoveLimit = 10;
        manager->TapPressInterval = 0.1f;
    }
    void FrameExpectingNoTap() {
        Frame();
        EXPECT_FALSE(manager->tap);
        EXPECT_EQ(manager->tapState, Manager::TapState::None);
    }
};

class PhoneTapTest : public TapLimitsTest {
protected:
    PhoneTapTest() : TapLimitsTest(true) {}
};

TEST_F(PhoneTapTest, TwoFingersComingDownTogetherStartNoTap) {
    inject.TouchBegin(0, {100, 100});
    inject.TouchBegin(1, {200, 100});
    FrameExpectingNoTap();
    inject.TouchEnd(0, {100, 100});
    inject.TouchEnd(1, {200, 100});
    FrameExpectingNoTap();
    FrameExpectingNoTap();
}

TEST_F(PhoneTapTest, AFingerComingDownBesideAnotherStartsNoTap) {
    inject.TouchBegin(0, {100, 100});
    Frame();
    inject.TouchMove(0, {150, 100});  // the first finger's own tap is off
    FrameExpectingNoTap();
    inject.TouchBegin(1, {300, 300});
    FrameExpectingNoTap();
    inject.TouchEnd(0, {150, 100});
    FrameExpectingNoTap();
    inject.TouchEnd(1, {300, 300});  // now touch 0, quick, alone
    FrameExpectingNoTap();
}

TEST_F(PhoneTapTest, ACancelledTouchKeepsThePressUntilALaterMoveOrEnd) {
    const struct {
        const char* name;
        bool laterMoves;
        bool tap;
    } cases[] = {{"ended", false, true}, {"moved", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inject.TouchBegin(0, {100, 100});
        Frame();
        inject.TouchCancel(0, {100, 100});
        Frame();
        EXPECT_EQ(manager->phase(), Manager::Touch::None);
        EXPECT_EQ(manager->tapState, Manager::TapState::Press);
        Frame();  // the touch is gone
        EXPECT_EQ(manager->tapState, Manager::TapState::Press);
        inject.TouchBegin(1, {100, 100});
        Frame();
        EXPECT_EQ(manager->tapState, Manager::TapState::Press);
        if (c.laterMoves) inject.TouchMove(1, {130, 100});
        else inject.TouchEnd(1, {100, 100});
        Frame();
        EXPECT_EQ(manager->tap, c.tap);
        EXPECT_EQ(manager->tapState, Manager::TapState::None);
        if (c.laterMoves) inject.TouchEnd(1, {130, 100});
        Frame();
        Frame();
    }
}

class MouseTapTest : public TapLimitsTest {
protected:
    MouseTapTest() : TapLimitsTest(false) {}
};

TEST_F(MouseTapTest, TheRightButtonCountsTwoTouchesAndStartsNoTap) {
    inject.MouseDown(1, {100, 100});
    FrameExpectingNoTap();
    inject.MouseUp(1, {100, 100});
    FrameExpectingNoTap();
}

class PinchTest : public DetectorTest {
protected:
    // Starts a pinch at 200 pixels (finger distance, or cursor height).
    void Begin() {
        if (GetParam()) {
            inject.TouchBegin(0, {200, 300});
            inject.TouchBegin(1, {200, 500});
        } else {
            inject.MouseMove({200, 200});
            inject.KeyDown(SDLK_LSHIFT);
        }
        Frame();
    }
    // Widens the fingers (raises the cursor) by the given pixels.
    void Widen(float pixels) {
        widened_ = pixels;
        if (GetParam()) inject.TouchMove(1, {200, 500 + pixels});
        else inject.MouseMove({200, 200 + pixels});
        Frame();
    }
    // Lifts the second finger (Shift). A lifted finger is still counted, as Ended, for one
    // frame: one more step, of no change, before the pinch ends.
    void End() {
        if (GetParam()) {
            inject.TouchEnd(1, {200, 500 + widened_});
            Frame();
            EXPECT_EQ(manager->pinchPhase, Manager::Pinch::Idle);
        } else {
            inject.KeyUp(SDLK_LSHIFT);
        }
        Frame();
    }
    float widened_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Path, PinchTest, ::testing::Values(false, true),
                         Testing::PathName);

TEST_P(PinchTest, StepsAreClassifiedByTheirSize) {
    const struct {
        float widen;
        Manager::Pinch phase;
        float delta;
    } cases[] = {
        {30, Manager::Pinch::In, -30}, {-30, Manager::Pinch::Out, 30}, {10, Manager::Pinch::Idle, -10},
        {-10, Manager::Pinch::Idle, 10}, {3, Manager::Pinch::Idle, 0},  {-3, Manager::Pinch::Idle, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widen);
        Begin();
        EXPECT_EQ(manager->pinchState, Manager::PinchState::Move);
        EXPECT_NEAR(manager->pinchDistance, 200, 1e-2f);
        EXPECT_EQ(manager->pinchDeltaDistance, 0.0f);
        Widen(c.widen);
        EXPECT_EQ(manager->pinchPhase, c.phase);
        EXPECT_NEAR(manager->pinchDeltaDistance, c.delta, 1e-2f);
        EXPECT_NEAR(manager->pinchDistance, 200 + c.widen, 1e-2f);
        End();
        EXPECT_EQ(manager->pinchState, Manager::PinchState::None);
        EXPECT_EQ(manager->pinchDeltaDistance, 0.0f);
        // Kept after the pinch ends: the last step's result.
        EXPECT_EQ(manager->pinchPhase, GetParam() ? Manager::Pinch::Idle : c.phase);
        inject.TouchEnd(0, {200, 300});
        Frame();
    }
}

TEST_P(PinchTest, OneFingerOrNoShiftIsNoPinch) {
    Press({200, 200});
    Frame();
    MoveTo({200, 260});
    Frame();
    EXPECT_EQ(manager->pinchState, Manager::PinchState::None);
    EXPECT_EQ(manager->pinchPhase, Manager::Pinch::None);
}

} // namespace
