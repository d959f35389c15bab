// Typed text for one frame, long text in pieces, the IME composition, and the quit and
// pause flags from window and app events.
#include "InputFixture.h"

#include <gtest/gtest.h>

#include <SDL_events.h>

#include <string>

namespace {

class TextAndWindowTest : public Testing::InputTestBase {
public:
    // These are public because a TEST_F body is a derived class, which may not form
    // &TextAndWindowTest::EnterBackground if the member is protected. The pause table below needs
    // those pointers.
    void EnterBackground() { QueueType(SDL_APP_WILLENTERBACKGROUND); }
    void EnterForeground() { QueueType(SDL_APP_DIDENTERFOREGROUND); }
    void Minimise() { QueueWindow(SDL_WINDOWEVENT_MINIMIZED); }
    void Restore() { QueueWindow(SDL_WINDOWEVENT_RESTORED); }
    void LoseFocus() { QueueWindow(SDL_WINDOWEVENT_FOCUS_LOST); }
    void GainFocus() { QueueWindow(SDL_WINDOWEVENT_FOCUS_GAINED); }

    void QueueWindow(SDL_WindowEventID id) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        // SDL stores the window event's id in a single byte, hence the cast from the enum.
        event.window.event = static_cast<Uint8>(id);
        input.Queue(event);
    }
    // This suits events whose type alone carries the meaning, such as SDL_QUIT and the app's
    // background and foreground events.
    void QueueType(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        input.Queue(event);
    }
};

TEST_F(TextAndWindowTest, TypedTextLastsOneFrame) {
    input.StartTextInput();
    EXPECT_TRUE(input.textInputActive());
    inject.Text("Mim");
    inject.Text("ble");
    Frame();
    // Pieces that arrive in one frame are joined in order.
    EXPECT_EQ(input.inputString(), "Mimble");
    Frame();
    EXPECT_EQ(input.inputString(), "");
    input.StopTextInput();
    EXPECT_FALSE(input.textInputActive());
}

TEST_F(TextAndWindowTest, LongTextArrivesWholeAndCharactersAreNotCut) {
    std::string name;
    for (int i = 0; i < 25; ++i) name += "ミ";  // 3 bytes each: 75 bytes, over two events' worth
    // An SDL text event has room for 31 bytes and a terminator, so at most ten of these characters
    // fit whole and 25 need at least three events. A cut at exactly 31 bytes would split the
    // eleventh character.
    inject.Text(name);
    Frame();
    EXPECT_EQ(input.inputString(), name);
}

TEST_F(TextAndWindowTest, CompositionStaysUntilCommittedOrReplaced) {
    inject.Composition("みん", 1, 1);
    Frame();
    EXPECT_EQ(input.composition().text, "みん");
    EXPECT_EQ(input.composition().cursor, 1);
    EXPECT_EQ(input.composition().selectionLength, 1);
    // Unlike typed text, the composition is state: a frame without events leaves it alone.
    Frame();
    EXPECT_EQ(input.composition().text, "みん");

    // Committed text ends the composition in the same frame, so the two are not shown side by
    // side.
    inject.Text("ミン");
    Frame();
    EXPECT_EQ(input.inputString(), "ミン");
    EXPECT_EQ(input.composition().text, "");
}

TEST_F(TextAndWindowTest, ALongCompositionIsCutAtAWholeCharacter) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "あ";  // 36 bytes; the event holds 31
    inject.Composition(text, 0);
    Frame();
    // Byte 31 would be the first byte of the eleventh character, so the cut moves back to ten
    // whole characters, 30 bytes.
    EXPECT_EQ(input.composition().text, text.substr(0, 30));
}

TEST_F(TextAndWindowTest, QuitIsRequestedInTheFrameItArrives) {
    QueueType(SDL_QUIT);
    Frame();
    EXPECT_TRUE(input.quitRequested());
    Frame();
    EXPECT_FALSE(input.quitRequested());
}

TEST_F(TextAndWindowTest, BackgroundMinimiseAndFocusPauseAndResume) {
    const struct {
        const char* name;
        void (TextAndWindowTest::*pause)();
        void (TextAndWindowTest::*resume)();
    } cases[] = {
        {"app background", &TextAndWindowTest::EnterBackground, &TextAndWindowTest::EnterForeground},
        {"minimise", &TextAndWindowTest::Minimise, &TextAndWindowTest::Restore},
        {"focus", &TextAndWindowTest::LoseFocus, &TextAndWindowTest::GainFocus},
    };
    // The rows share one input, so a row has to end resumed for the next one to start unpaused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (this->*c.pause)();
        Frame();
        EXPECT_TRUE(input.paused());
        // pauseChanged marks the one frame in which the flag flips, while paused stays true until
        // the resuming event.
        EXPECT_TRUE(input.pauseChanged());
        Frame();
        EXPECT_TRUE(input.paused());
        EXPECT_FALSE(input.pauseChanged());
        (this->*c.resume)();
        Frame();
        EXPECT_FALSE(input.paused());
        EXPECT_TRUE(input.pauseChanged());
    }
}

// Both events are applied in the same frame, so the flag ends where it began and no change is
// reported for it.
TEST_F(TextAndWindowTest, APauseUndoneWithinOneFrameIsNoChange) {
    LoseFocus();
    GainFocus();
    Frame();
    EXPECT_FALSE(input.paused());
    EXPECT_FALSE(input.pauseChanged());
}

} // namespace
