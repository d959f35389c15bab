// Mouse and keys: edges for exactly one frame, held in between, press and release in one
// frame, the bottom-left origin, this frame's movement, and events waiting for the frame.
#include "InputFixture.h"

#include <gtest/gtest.h>

#include <SDL_events.h>

namespace {

using Engine::Vector2;

// The tests put events in the queue, through the injector or as raw SDL events, then run a frame
// so that the input system applies them, and read the state afterwards. Mouse and Key gather the
// three flags of one button or key, so that a check covers the flags that must be false as well.
class InputTest : public Testing::InputTestBase {
protected:
    struct Edges {
        bool down, held, up;
        friend bool operator==(const Edges&, const Edges&) = default;
    };
    Edges Mouse(int button) const {
        return {input.GetMouseButtonDown(button), input.GetMouseButton(button), input.GetMouseButtonUp(button)};
    }
    Edges Key(SDL_Keycode key) const { return {input.GetKeyDown(key), input.GetKey(key), input.GetKeyUp(key)}; }
};

TEST_F(InputTest, EachMouseButtonGoesDownIsHeldAndComesUpOnItsOwnFrames) {
    for (int button : {0, 1, 2}) {
        SCOPED_TRACE(button);
        inject.MouseDown(button, {10, 10});
        Frame();
        EXPECT_EQ(Mouse(button), (Edges{true, true, false}));
        Frame();
        EXPECT_EQ(Mouse(button), (Edges{false, true, false}));
        inject.MouseUp(button, {10, 10});
        Frame();
        EXPECT_EQ(Mouse(button), (Edges{false, false, true}));
        Frame();
        EXPECT_EQ(Mouse(button), (Edges{false, false, false}));
    }
}

TEST_F(InputTest, SdlButtonNumbersMapToLeftRightMiddle) {
    const struct {
        // SDL numbers the buttons left 1, middle 2, right 3, so the order differs from the indices
        // used here: right is 1 and middle is 2.
        Uint8 sdlButton;
        int index;
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const auto& c : cases) {
        SDL_Event event{};
        // SDL_Event is a union whose members all begin with the type, so setting it through the
        // button member also sets event.type.
        event.button.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = c.sdlButton;
        input.Queue(event);
        Frame();
        for (int index : {0, 1, 2}) EXPECT_EQ(input.GetMouseButtonDown(index), index == c.index) << int(c.sdlButton);
        // No release was queued, so the reset lets go of the button before the next row.
        input.Reset();
    }
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameIsBothDownAndUp) {
    inject.MouseDown(0, {5, 5});
    inject.MouseUp(0, {5, 5});
    inject.KeyDown(SDLK_a);
    inject.KeyUp(SDLK_a);
    Frame();
    // Held is read after both events were applied and is already false. Code that looks only at
    // the held flag would miss such a quick click; the two edges still show it.
    EXPECT_EQ(Mouse(0), (Edges{true, false, true}));
    EXPECT_EQ(Key(SDLK_a), (Edges{true, false, true}));
}

TEST_F(InputTest, MousePositionHasItsOriginBottomLeft) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = 7;
    event.motion.y = 0;  // SDL's top row
    input.Queue(event);
    Frame();
    // The rows run from 0 to 1135 on a screen 1136 high, so SDL's row 0 becomes 1136 - 1 - 0 =
    // 1135.
    EXPECT_EQ(input.mousePosition(), (Vector2{7, 1135}));

    // The injector takes positions with the origin at the bottom left, so this one reads back
    // unchanged.
    inject.MouseMove({100, 200});
    Frame();
    EXPECT_EQ(input.mousePosition(), (Vector2{100, 200}));
}

TEST_F(InputTest, MouseDeltaIsTheMovementOfThisFrameOnly) {
    inject.MouseMove({100, 200});
    // This frame settles the position from which the next frame's movement is measured.
    Frame();
    inject.MouseMove({104, 190});
    inject.MouseDown(0, {110, 230});  // a button event moves the cursor too
    Frame();
    // The movement runs from the last frame's final position to this frame's final one: (110, 230)
    // - (100, 200) = (10, 30). The stop at (104, 190) in between leaves no trace.
    EXPECT_EQ(input.mouseDelta(), (Vector2{10, 30}));
    Frame();
    EXPECT_EQ(input.mouseDelta(), (Vector2{0, 0}));
}

TEST_F(InputTest, EventsWaitForTheStartOfTheNextFrame) {
    inject.MouseDown(0, {1, 1});
    inject.KeyDown(SDLK_LSHIFT);
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetKey(SDLK_LSHIFT));
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetKey(SDLK_LSHIFT));
}

TEST_F(InputTest, KeysHaveEdgesAndARepeatIsNoNewPress) {
    inject.KeyDown(SDLK_LSHIFT);
    Frame();
    EXPECT_EQ(Key(SDLK_LSHIFT), (Edges{true, true, false}));
    // The left and right shift keys are tracked apart.
    EXPECT_EQ(Key(SDLK_RSHIFT), (Edges{false, false, false}));
    SDL_Event repeat{};
    repeat.key.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_LSHIFT;
    input.Queue(repeat);
    Frame();
    // A repeat arrives as another SDL_KEYDOWN for a key that is already held, so it must not raise
    // the down edge again.
    EXPECT_EQ(Key(SDLK_LSHIFT), (Edges{false, true, false}));
    inject.KeyUp(SDLK_LSHIFT);
    Frame();
    EXPECT_EQ(Key(SDLK_LSHIFT), (Edges{false, false, true}));
}

TEST_F(InputTest, EveryPressAndRepeatOfAFrameIsListedInOrderWithTheTextBeforeIt) {
    inject.KeyDown(SDLK_BACKSPACE);
    inject.KeyUp(SDLK_BACKSPACE);
    inject.Text("も");
    inject.KeyDown(SDLK_LEFT);
    inject.KeyDown(SDLK_LEFT, true);
    inject.KeyUp(SDLK_LEFT);
    inject.KeyDown(SDLK_BACKSPACE);
    Frame();
    const auto& presses = input.keyPresses();
    // Of the seven events injected, the two releases and the text are not listed, which leaves
    // four presses.
    ASSERT_EQ(presses.size(), 4u);
    const SDL_Keycode keys[] = {SDLK_BACKSPACE, SDLK_LEFT, SDLK_LEFT, SDLK_BACKSPACE};
    const bool repeats[] = {false, false, true, false};
    // textBefore is an offset in bytes, not characters, into the frame's typed text. With it a
    // reader can put keys and text back in order: the first backspace came before "も", the last
    // one after it.
    const std::size_t before[] = {0, 3, 3, 3};  // "も" is three bytes
    for (std::size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].key, keys[i]) << i;
        EXPECT_EQ(presses[i].repeat, repeats[i]) << i;
        EXPECT_EQ(presses[i].textBefore, before[i]) << i;
    }
    // The key was released within the same frame, but its down edge still shows.
    EXPECT_TRUE(input.GetKeyDown(SDLK_LEFT));
    Frame();
    EXPECT_TRUE(input.keyPresses().empty()) << "the list lasts one frame";
}

// An up edge therefore implies an earlier press that the input has seen.
TEST_F(InputTest, AReleaseNeverSeenGoingDownIsIgnored) {
    inject.KeyUp(SDLK_b);
    inject.MouseUp(1, {0, 0});
    Frame();
    EXPECT_EQ(Key(SDLK_b), (Edges{false, false, false}));
    EXPECT_EQ(Mouse(1), (Edges{false, false, false}));
}

TEST_F(InputTest, ResetForgetsStateAndQueuedEvents) {
    inject.MouseDown(0, {1, 1});
    Frame();
    // The mouse button is already applied and the key is still queued, so the reset has to clear
    // both the state and the queue.
    inject.KeyDown(SDLK_a);
    input.Reset();
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetKey(SDLK_a));
}

} // namespace
