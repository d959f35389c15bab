// UI controls through the real loop: presses reach the topmost control, clicks need the
// release over the same one, toggles flip, and text fields take typed text as typed.
#include "engine/runtime/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace Engine;

// Builds controls on a canvas, feeds them mouse, key and text input through a harness that runs
// frames, and reads back what the controls and their listeners saw. The base fixture supplies the
// event system and the canvas; a derived one adds a text field with its label and placeholder.
// Input queued through harness.input() is followed by RunFrames before anything is checked, since
// it is the frames that deliver it. Tests that need a press, a hold and a release told apart run
// frames between them.
class ControlsTest : public Testing::EngineTest {
protected:
    // The event system is kept at hand because tests switch it off or move it under another
    // object; the canvas is the default parent of each element.
    ControlsTest() {
        events = &harness.world().CreateObject("EventSystem").AddComponent<EventSystem>();
        canvas = &harness.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }

    // An element with a picture at a canvas position, under `parent` (the canvas if none).
    GameObject& Element(const std::string& name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
        GameObject& object = harness.world().CreateObject(name);
        object.SetParent(parent ? parent : canvas, false);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        // The picture is what a press lands on: an element without any control still stops presses
        // meant for what lies beneath it.
        object.AddComponent<Image>();
        return object;
    }

    // The name is matched against the end of an object's path, and the object must exist and have
    // a RectTransform, as the result is used at once.
    Rect Find(const std::string& name) {
        return harness.FindEndingWith(name)->GetComponent<RectTransform>()->screenRect();
    }
    // Half the size is added to the corner, so an area at {10, 20} of 100 by 60 gives {60, 50}.
    static Vector2 Middle(const Rect& area) { return {area.x + area.width / 2, area.y + area.height / 2}; }

    // Declared first and so built before the constructor body, which creates objects in its world.
    // The two pointers below only refer to objects of that world.
    Harness harness;
    EventSystem* events;
    GameObject* canvas;
};

TEST_F(ControlsTest, AClickRunsTheButtonsListenersOnce) {
    auto& button = Element("EatButton", {0, -400}, {200, 100}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(harness.Click("EatButton"));
    EXPECT_EQ(clicks, 1);
    // Idle frames after the release must not run the listener a second time.
    harness.RunFrames(3);
    EXPECT_EQ(clicks, 1);
    // A name that matches nothing makes Click return false, so a true result above means the
    // button was really found.
    EXPECT_FALSE(harness.Click("NoSuchButton"));
}

TEST_F(ControlsTest, ThePictureOnTopTakesThePressAndADisabledButtonNeitherClicksNorLetsThrough) {
    auto& below = Element("Below", {0, 0}, {300, 300}).AddComponent<Button>();
    int belowClicks = 0;
    below.onClick.AddListener([&] { ++belowClicks; });
    // Smaller than the button and centred on the same point, so a press on the cover is over both
    // and only the drawing order decides who gets it.
    auto& cover = Element("Cover", {0, 0}, {100, 100});  // drawn later: on top
    harness.Click("Cover");
    EXPECT_EQ(belowClicks, 0);  // a picture without a control still blocks
    cover.SetActive(false);
    harness.Click("Below");
    EXPECT_EQ(belowClicks, 1);
    // The click before this one counted at the same place, so the disabled state alone explains
    // why the count stays at 1.
    below.SetInteractable(false);
    harness.Click("Below");
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(ControlsTest, AClickNeedsTheReleaseOverTheSameControl) {
    auto& button = Element("Button", {0, 0}, {100, 100}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    const Rect area = button.gameObject().GetComponent<RectTransform>()->screenRect();
    harness.input().MouseDown(0, {area.x + 5, area.y + 5});
    // A frame between press and release lets the press settle on the button before the pointer
    // leaves it.
    harness.RunFrames(1);
    // The press was 5 inside the corner and this is 50 outside it on both axes, so the release is
    // clearly off the button.
    harness.input().MouseUp(0, {area.x - 50, area.y - 50});
    harness.RunFrames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, NothingReactsWithoutAnActiveEventSystem) {
    auto& button = Element("Button", {0, 0}, {100, 100}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    events->gameObject().SetActive(false);
    harness.Click("Button");
    EXPECT_EQ(clicks, 0);
    events->gameObject().SetActive(true);
    harness.Click("Button");
    // One and not two: the click made while the event system was off is lost, not kept for later.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, AToggleFlipsShowsItsCheckmarkAndTellsItsListeners) {
    auto& object = Element("NameToggle", {0, 0}, {100, 100});
    auto& check = Element("Checkmark", {0, 0}, {50, 50}, &object);  // its picture leads up to the toggle
    auto& toggle = object.AddComponent<Toggle>();
    // Handing over the checkmark applies the present value to it at once. The toggle starts off,
    // so the picture is hidden before any click.
    toggle.SetCheckmark(&check);
    EXPECT_FALSE(check.activeSelf());
    std::vector<bool> heard;
    std::vector<bool> seenOnClick;  // the click is heard while the old value still stands
    toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    toggle.onClick.AddListener([&] { seenOnClick.push_back(toggle.isOn()); });
    harness.Click("NameToggle");
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.activeSelf());
    // The first click made the checkmark visible, so it can now take the press itself and pass it
    // up to the toggle.
    harness.Click("NameToggle/Checkmark");
    EXPECT_FALSE(toggle.isOn());
    // With false as the second argument the value changes without telling the listeners: the
    // toggle is on again, yet heard still ends with the false of the second click.
    toggle.SetIsOn(true, false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(seenOnClick, (std::vector<bool>{false, true}));
}

// Asked from behind the UI, as the pets' hit test asks, before or after the event system's
// own Update of the frame.
class PressWatcher : public Component {
public:
    // One entry for each frame in which the button goes down, is held or comes up; idle frames add
    // nothing.
    std::vector<bool> seen;

protected:
    void Update() override {
        if (Input::Main().GetMouseButtonDown(0) || Input::Main().GetMouseButton(0) || Input::Main().GetMouseButtonUp(0))
            seen.push_back(EventSystem::PressOnControl());
    }
};

TEST_F(ControlsTest, APressThatBeginsOnAControlIsTheControlsUntilItsRelease) {
    // Disabled on purpose: a button that cannot be clicked still claims the press, while the bare
    // picture below does not.
    Element("Button", {0, 0}, {100, 100}).AddComponent<Button>().SetInteractable(false);
    Element("Picture", {0, -300}, {100, 100});
    auto& early = harness.world().CreateObject("Early").AddComponent<PressWatcher>();
    auto& late = harness.world().CreateObject("Late").AddComponent<PressWatcher>();
    events->gameObject().SetParent(&early.gameObject(), false);  // the watcher above updates first
    const Rect button = Find("Button"), picture = Find("Picture");
    struct Case {
        Rect down, up;
        bool onControl;
    };
    // The two cases swap start and end, so only the place where the press began can explain the
    // answer. Button to picture stays true even in the frame of the release over the picture.
    for (const Case& c : {Case{button, picture, true}, Case{picture, button, false}}) {
        early.seen.clear();
        late.seen.clear();
        harness.input().MouseDown(0, Middle(c.down));
        // Two frames: one in which the button goes down and one in which it is only held.
        harness.RunFrames(2);
        harness.input().MouseUp(0, Middle(c.up));
        harness.RunFrames(1);
        // Three entries: down, held and up. Both watchers must see the same in each, whichever
        // side of the event system's Update they run on.
        const std::vector<bool> expected(3, c.onControl);
        EXPECT_EQ(early.seen, expected);
        EXPECT_EQ(late.seen, expected);
        // The claim still stands in the frame of the release and is gone one frame later.
        harness.RunFrames(1);
        EXPECT_FALSE(EventSystem::PressOnControl()) << "no press, no control";
    }
}

class InputFieldTest : public ControlsTest {
protected:
    // The label and the placeholder are built first and then handed to the field, which shows the
    // entry in one and hides the other while there is text.
    InputFieldTest() {
        auto& object = Element("InputField", {0, 0}, {400, 60});
        auto& label = harness.world().CreateObject("Text");
        label.SetParent(&object, false);
        // As wide as the field, as a field's label is.
        auto& area = label.AddComponent<RectTransform>();
        // Anchored to opposite corners with nothing added to the size, the label measures 400 by
        // 60 like the field.
        area.SetAnchorMin({0, 0});
        area.SetAnchorMax({1, 1});
        area.SetSizeDelta({0, 0});
        text = &label.AddComponent<Text>();
        auto& hint = harness.world().CreateObject("Placeholder");
        hint.SetParent(&object, false);
        hint.AddComponent<RectTransform>();
        placeholder = &hint.AddComponent<Text>();
        field = &object.AddComponent<InputField>();
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        // Each finished edit is appended, so comparing with a list of one entry also proves that
        // the edit ended only once.
        field->onEndEdit.AddListener([this](const std::string& value) { ended.push_back(value); });
        // A picture without a control, well clear of the field, for presses that should take the
        // focus away.
        Element("Elsewhere", {0, -400}, {100, 100});
    }
    Text* text;
    Text* placeholder;
    InputField* field;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypedTextIsKeptExactlyAsTypedAndEnterEndsTheEdit) {
    harness.Click("InputField");
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::Main().textInputActive());
    harness.Type("名無しの");
    // Markup, a format specifier and a quote must come through unchanged, both in the value and in
    // the label.
    harness.Type("<b>%s'; DROP");
    EXPECT_EQ(field->text(), "名無しの<b>%s'; DROP");
    EXPECT_EQ(text->text(), field->text());
    EXPECT_FALSE(placeholder->gameObject().activeSelf());
    harness.PressKey(SDLK_RETURN);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::Main().textInputActive());
    EXPECT_EQ(ended, std::vector<std::string>{"名無しの<b>%s'; DROP"});
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCharactersAndTheCompositionShowsUntilCommitted) {
    harness.Click("InputField");
    harness.Type("リス");
    // The entry is six bytes long and one Backspace has to take three of them, the whole of ス.
    harness.PressKey(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "リ");
    // A composition is only shown: the label reads リす while the field's own text stays リ until
    // real text arrives.
    harness.input().Composition("す", 1);
    harness.RunFrames(1);
    EXPECT_EQ(text->text(), "リす");
    EXPECT_EQ(field->text(), "リ");
    // The empty composition takes the provisional す away before the chosen text is typed;
    // otherwise both could show.
    harness.input().Composition("", 0);
    harness.Type("ス");
    EXPECT_EQ(field->text(), "リス");
}

TEST_F(InputFieldTest, EveryKeyPressAndRepeatOfAFrameReachesTheFieldInOrder) {
    harness.Click("InputField");
    harness.Type("ももんがリス");
    // Six characters less four leaves two, so no key may be lost when several arrive together.
    harness.PressKeys({SDLK_BACKSPACE, SDLK_BACKSPACE, SDLK_BACKSPACE, SDLK_BACKSPACE});
    EXPECT_EQ(field->text(), "もも");
    // The first press and its repeat remove one character each and the release removes none, which
    // empties the two-character entry.
    harness.input().KeyDown(SDLK_BACKSPACE);
    harness.input().KeyDown(SDLK_BACKSPACE, true);  // held: the system repeats it
    harness.input().KeyUp(SDLK_BACKSPACE);
    harness.RunFrames(1);
    EXPECT_EQ(field->text(), "");
    // Typed text and keys of one frame in the order they came.
    harness.input().Text("くり");
    // The order matters: くり, then Backspace, gives く, and す makes くす. Taking all the text before
    // the keys would leave くり, and the keys before the text くりす.
    harness.input().KeyDown(SDLK_BACKSPACE);
    harness.input().KeyUp(SDLK_BACKSPACE);
    harness.input().Text("す");
    harness.RunFrames(1);
    EXPECT_EQ(field->text(), "くす");
}

TEST_F(InputFieldTest, TheOldTextIsSelectedOnFocusAndTheArrowsMoveTheCaret) {
    struct Case {
        const char* name;
        std::vector<SDL_Keycode> keys;
        const char* typed;
        const char* result;
    };
    // For the whole-character case, Right ends the selection at 6, two Lefts move the caret to 4,
    // and Backspace removes の, the character before it, leaving 名無しリス.
    const Case cases[] = {
        {"typing replaces the selected text", {}, "くり", "くり"},
        {"Backspace clears it", {SDLK_BACKSPACE}, "", ""},
        {"Right ends the selection at the end", {SDLK_RIGHT}, "ちゃん", "名無しのリスちゃん"},
        {"Left ends it at the start", {SDLK_LEFT}, "お", "お名無しのリス"},
        {"the caret moves by whole characters", {SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT, SDLK_BACKSPACE}, "", "名無しリス"},
        {"Home and Delete", {SDLK_HOME, SDLK_DELETE}, "", "無しのリス"},
    };
    for (const Case& c : cases) {
        field->SetText("名無しのリス");
        harness.Click("InputField");
        ASSERT_TRUE(field->isFocused()) << c.name;
        EXPECT_EQ(field->selectedText(), "名無しのリス") << c.name;
        for (SDL_Keycode key : c.keys) harness.PressKey(key);
        // An empty string stands for no typing in this case.
        if (*c.typed) harness.Type(c.typed);
        EXPECT_EQ(field->text(), c.result) << c.name;
        EXPECT_EQ(field->selectedText(), "") << c.name;
        // Ends the edit, so that the click of the next round gives the focus anew and selects the
        // fresh text again.
        harness.PressKey(SDLK_RETURN);
    }
}

TEST_F(InputFieldTest, TheCaretShowsWhereTypingGoesAndTheSelectionOverTheText) {
    field->SetText("りす");
    harness.Click("InputField");
    // The fixture creates neither this object nor the caret looked up below; both are found
    // beneath the label once the field is in use.
    GameObject* selection = harness.FindEndingWith("InputField/Text/Selection");
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(selection->activeInHierarchy());
    const Rect label = text->gameObject().GetComponent<RectTransform>()->screenRect();
    const Rect marked = selection->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(marked.x, label.x, 1.0f) << "from the first character";
    EXPECT_GT(marked.width, 10.0f);
    // Left ends the selection at its start, which hides the marking and leaves the caret before
    // the first character.
    harness.PressKey(SDLK_LEFT);
    GameObject* caret = harness.FindEndingWith("InputField/Text/Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->activeInHierarchy());
    EXPECT_FALSE(selection->activeInHierarchy());
    const float atStart = caret->GetComponent<RectTransform>()->screenRect().x;
    harness.PressKey(SDLK_RIGHT);
    const float afterOne = caret->GetComponent<RectTransform>()->screenRect().x;
    EXPECT_GT(afterOne, atStart + 5.0f) << "one character on";
    harness.PressKey(SDLK_RETURN);
    EXPECT_FALSE(caret->activeInHierarchy()) << "no caret without the keyboard";
}

TEST_F(InputFieldTest, ALongEntryScrollsInsideTheBoxAndKeepsTheCaretInView) {
    text->SetFontSize(30);
    harness.Click("InputField");
    const std::string entry = "とてもながいなまえのリスとそのなかまたちのいちぞく";  // far wider than 400
    harness.Type(entry);
    EXPECT_EQ(field->text(), entry) << "kept whole";
    const std::string& shown = text->text();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), entry.size()) << "only what fits shows";
    // The label must hold an unbroken tail of the entry, compared from as many bytes before the
    // end as it shows.
    EXPECT_EQ(entry.substr(entry.size() - shown.size()), shown) << "the end, where the caret is";
    EXPECT_EQ(text->horizontalOverflow(), HorizontalWrapMode::Overflow) << "one line, never wrapped";
    const Rect box = field->gameObject().GetComponent<RectTransform>()->screenRect();
    const Rect caret = harness.FindEndingWith("InputField/Text/Caret")->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(caret.x + caret.width, box.x + box.width + 1.0f) << "the caret stays in the box";

    // Moving the caret to the start moves the visible window with it, so the label must now hold
    // the beginning of the entry.
    harness.PressKey(SDLK_HOME);
    EXPECT_EQ(entry.substr(0, text->text().size()), text->text()) << "back at the start";
    harness.PressKey(SDLK_RETURN);
    // Ending the edit keeps the whole entry, not just the part that was visible.
    EXPECT_EQ(field->text(), entry);
}

// Latin letters are drawn in their own font: the field must measure them in it too, or the
// caret stands inside the word and a long entry runs out of its box.
TEST_F(InputFieldTest, TheCaretStandsAtTheInkOfLatinTextAndTheEntryStaysInTheBox) {
    // One entry in Latin letters, one that mixes them with kana, and one long enough to test the
    // edge of the box.
    for (const char* entry : {"Chocolate Chip", "りすのCookie 123", "Chocolate Chip Cookie Monster 1234567890"}) {
        SCOPED_TRACE(entry);
        field->SetText("");
        text->SetFontSize(28);
        text->SetColor({1, 0, 0, 1});  // red ink, told apart from the white box and the dark screen
        harness.Click("InputField");
        harness.Type(entry);
        const Rect box = field->gameObject().GetComponent<RectTransform>()->screenRect();
        // Measured before the wait, while the caret still shows; 0.6 seconds later it is in the
        // dark half of its blink.
        const Rect caret = harness.FindEndingWith("InputField/Text/Caret")->GetComponent<RectTransform>()->screenRect();
        harness.RunSeconds(0.6f);  // the caret blinks off: only the text's ink is red
        // Stays at -1 if no red pixel is found, which the assertion after the scan catches.
        int inkRight = -1;
        const int middle = static_cast<int>(box.y + box.height / 2);
        const FrameSnapshot frame = harness.Snapshot();
        // Looks at 17 rows around the middle of the box and keeps the rightmost red column. The
        // white box fails the test for low green and the dark screen the one for high red.
        for (int x = 0; x < 640; ++x)
            for (int y = middle - 8; y <= middle + 8; ++y)
                if (const Color c = frame.Pixel(x, y); c.r > 0.6f && c.g < 0.4f) inkRight = std::max(inkRight, x);
        ASSERT_GE(inkRight, 0) << "the entry is drawn";
        EXPECT_NEAR(caret.x, static_cast<float>(inkRight), 4.0f) << "the caret at the end of the ink";
        EXPECT_LE(static_cast<float>(inkRight), box.x + box.width) << "the ink stays in the box";
        harness.PressKey(SDLK_RETURN);
    }
}

TEST_F(InputFieldTest, ALimitCountsCharactersAndAPressElsewhereEndsTheEdit) {
    field->SetCharacterLimit(3);
    harness.Click("InputField");
    harness.Type("ももんが");
    // Four characters were typed; the limit keeps the first three and drops the last.
    EXPECT_EQ(field->text(), "ももん");
    harness.Click("Elsewhere");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"ももん"});
    // Setting the text works without the focus too, and an empty value brings the placeholder
    // back.
    field->SetText("");
    EXPECT_TRUE(placeholder->gameObject().activeSelf());
}

} // namespace
