// The text field under the pointer and the clock: the caret blinks and steadies while typing,
// a press inside the focused field puts the caret at the nearest character, a drag selects.
#include "engine/core/Time.h"
#include "engine/runtime/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// A field laid out as the rename dialog's: a framed box with a slightly narrower label.
class FieldPointerTest : public Testing::EngineTest {
protected:
    // The box is 440 wide and the label 410, which leaves a frame of 15 on each side. Presses in
    // that frame hit the field but lie outside the label, and several tests rely on this.
    FieldPointerTest() {
        harness.world().CreateObject("EventSystem").AddComponent<EventSystem>();
        GameObject& canvas = harness.world().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        GameObject& box = Element("Field", {0, 0}, {440, 72}, canvas);
        box.AddComponent<Image>();
        GameObject& labelObject = Element("Text", {0, 0}, {410, 60}, box);
        label = &labelObject.AddComponent<Text>();
        label->SetFontSize(28);
        label->SetAlignment(TextAnchor::MiddleLeft);
        field = &box.AddComponent<InputField>();
        field->SetTextComponent(label);
        Element("Elsewhere", {0, -300}, {100, 100}, canvas).AddComponent<Image>();
    }

    // Adds no picture, so callers add one to what should take presses. The label gets none.
    GameObject& Element(const std::string& name, Vector2 position, Vector2 size, GameObject& parent) {
        GameObject& object = harness.world().CreateObject(name);
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return object;
    }

    GameObject* Caret() { return harness.FindEndingWith("Field/Text/Caret"); }
    // A caret that does not exist counts as off, so this can be asked before the field has had the
    // focus.
    bool CaretOn() {
        GameObject* caret = Caret();
        return caret && caret->activeInHierarchy();
    }
    // The screen x of the caret standing before each character and after the last, found
    // with the keys: Home, then Right one character at a time.
    std::vector<float> CaretStops() {
        // The field must have the focus and the entry must fit the label, as scrolling would shift
        // the positions. A text of n characters gives n + 1 stops. The caret is left at the end
        // with nothing selected, which the callers build on.
        std::vector<float> stops;
        harness.PressKey(SDLK_HOME);
        for (;;) {
            const Rect caret = Caret()->GetComponent<RectTransform>()->screenRect();
            stops.push_back(caret.x + caret.width / 2);
            const int before = field->caretPosition();
            harness.PressKey(SDLK_RIGHT);
            // The stop is stored before this check, so the end of the text is recorded once: Right
            // no longer moves the caret there, and the walk is over.
            if (field->caretPosition() == before) return stops;
        }
    }
    float Middle() const {
        const Rect box = field->gameObject().GetComponent<RectTransform>()->screenRect();
        return box.y + box.height / 2;
    }
    Rect Box() const { return field->gameObject().GetComponent<RectTransform>()->screenRect(); }

    Harness harness;
    Text* label;
    InputField* field;
};

TEST_F(FieldPointerTest, TheCaretBlinksAndShowsSteadilyAgainAfterEachKeyOrPress) {
    field->SetText("りすりす");
    harness.Click("Field");
    harness.PressKey(SDLK_LEFT);  // ends the selection: the caret alone shows
    // Sampled a quarter into each half second after the key came up (the key took two
    // frames: down and up).
    struct Sample {
        float after;
        bool on;
    };
    // The caret is on for half a second and off for the next, counted from the last key. Sampling
    // in the middle of each half leaves a quarter second of margin.
    const Sample samples[] = {{0.25f, true}, {0.75f, false}, {1.25f, true}, {1.75f, false}, {2.25f, true}};
    // The key press already used two frames of the first quarter second, so the first wait is
    // shortened by them; later waits are the plain difference of half a second.
    float passed = 2 * Harness::kFrameTime;
    for (const Sample& sample : samples) {
        harness.RunSeconds(sample.after - passed);
        passed = sample.after;
        EXPECT_EQ(CaretOn(), sample.on) << sample.after << " s after the key";
    }
    // Off again, then each way of touching the field brings it back at once and steadily.
    struct Steadier {
        const char* name;
        std::function<void()> act;
    };
    // The press lands 5 inside the right edge, in the frame beyond the label, so it moves the
    // caret but changes no text.
    const Steadier steadiers[] = {
        {"a key", [&] { harness.PressKey(SDLK_RIGHT); }},
        {"typed text", [&] { harness.Type("ん"); }},
        {"a press inside the field", [&] { harness.Tap({Box().x + Box().width - 5, Middle()}); }},
    };
    for (const Steadier& steadier : steadiers) {
        harness.RunSeconds(0.5f);
        // Runs on frame by frame until the caret goes dark, with a bound so that a caret that
        // never blinks fails the assertion and does not hang the test.
        for (int frame = 0; frame < 60 && CaretOn(); ++frame) harness.RunFrames(1);
        ASSERT_FALSE(CaretOn()) << "off within a second";
        steadier.act();
        EXPECT_TRUE(CaretOn()) << steadier.name;
        // 0.4 seconds is less than one lit half, so the caret stays on only if the action
        // restarted the blink and did not merely show the caret.
        harness.RunSeconds(0.4f);
        EXPECT_TRUE(CaretOn()) << steadier.name << ": still on while typing goes on";
    }
    // The first Left put the caret at 0, the Right of the first round at 1, and ん went in there;
    // the press added nothing.
    EXPECT_EQ(field->text(), "りんすりす");
    harness.Click("Elsewhere");
    EXPECT_FALSE(CaretOn());
}

TEST_F(FieldPointerTest, ThePausedGameStillBlinksTheCaret) {
    harness.Click("Field");
    // No scaled time passes from here on, so the blink has to run on real time.
    Time::Main().SetTimeScale(0.0f);
    std::vector<bool> seen;
    for (int frame = 0; frame < 80; ++frame) {  // four thirds of a second
        harness.RunFrames(1);
        // Only changes are stored. On until 0.5 s, off until 1 s and on again until the end makes
        // three entries.
        if (seen.empty() || seen.back() != CaretOn()) seen.push_back(CaretOn());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(FieldPointerTest, APressInsideTheFocusedFieldPutsTheCaretAtTheNearestCharacter) {
    // Narrow and wide letters side by side: only the label's own font places them right.
    const std::string name = "iWりi名";
    // Centred text starts further right than left-aligned text, so the field has to allow for the
    // alignment when it turns a press into a position.
    for (TextAnchor alignment : {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter}) {
        label->SetAlignment(alignment);
        field->SetText(name);
        harness.Click("Field");
        // The click selected the whole text; walking through the stops also ends that selection,
        // so the taps below start from a bare caret.
        const std::vector<float> stops = CaretStops();
        // Five characters, so six places for the caret.
        ASSERT_EQ(stops.size(), 6u);
        struct Case {
            const char* name;
            float x;
            int caret;
        };
        // The nearer boundary wins: a third into the W, between stops 1 and 2, gives 1 and two
        // thirds give 2. Presses beyond either end go to 0 or 5.
        const Case cases[] = {
            {"just before the second boundary", stops[1] - 1.5f, 1},
            {"just after it", stops[1] + 1.5f, 1},
            {"a third into the wide W", stops[1] + (stops[2] - stops[1]) / 3, 1},
            {"two thirds into it", stops[1] + (stops[2] - stops[1]) * 2 / 3, 2},
            {"in the middle of the kana", stops[2] + (stops[3] - stops[2]) * 0.4f, 2},
            {"past the last character", stops[5] + 8.0f, 5},
            {"in the frame left of the label", Box().x + 2.0f, 0},
            {"in the frame right of it", Box().x + Box().width - 2.0f, 5},
        };
        for (const Case& c : cases) {
            harness.Tap({c.x, Middle()});
            EXPECT_EQ(field->caretPosition(), c.caret) << c.name << ", alignment " << static_cast<int>(alignment);
            EXPECT_EQ(field->selectedText(), "") << c.name;
            EXPECT_TRUE(field->isFocused());
        }
        // Just right of stop 3, which lies between り and the second i, so の goes in there.
        harness.Tap({stops[3] + 1.0f, Middle()});
        harness.Type("の");
        EXPECT_EQ(field->text(), "iWりのi名") << "typing goes where the press put the caret";
        // Takes the focus away, so that the click of the next round gives it anew and does not
        // just place the caret.
        harness.Click("Elsewhere");
    }
}

TEST_F(FieldPointerTest, AClickThatGivesTheFocusStillSelectsTheWholeText) {
    field->SetText("名無しのリス");
    // The press lands a third of the way in, where it would place the caret if the field already
    // had the focus. Here it only gives the focus, and everything is selected.
    harness.Tap({Box().x + Box().width / 3, Middle()});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->selectedText(), "名無しのリス");
    harness.Type("くり");
    EXPECT_EQ(field->text(), "くり");
}

TEST_F(FieldPointerTest, ATouchPlacesTheCaretAsAClickDoes) {
    field->SetText("りすりす");
    harness.Click("Field");
    const std::vector<float> stops = CaretStops();
    // One pixel right of the first boundary, so the nearest caret place is 1, as it is for the
    // mouse.
    harness.input().TouchBegin(1, {stops[1] + 1.0f, Middle()});
    harness.RunFrames(1);
    harness.input().TouchEnd(1, {stops[1] + 1.0f, Middle()});
    harness.RunFrames(1);
    EXPECT_EQ(field->caretPosition(), 1);
    EXPECT_EQ(field->selectedText(), "");
}

TEST_F(FieldPointerTest, APressWhileTheInputMethodComposesLeavesWhatItWillReplace) {
    field->SetText("りす");
    harness.Click("Field");  // the old name selected: the composition will replace it
    harness.input().Composition("か", 1);
    harness.RunFrames(1);
    // In a field that is not composing, this press would end the selection and put the caret at 0,
    // and the text would become かりす. During the composition the selection has to survive it.
    harness.Tap({Box().x + 2.0f, Middle()});
    harness.input().Composition("", 0);
    harness.Type("か");
    EXPECT_EQ(field->text(), "か");
}

TEST_F(FieldPointerTest, APressInsideAScrolledEntryCountsTheCharactersScrolledOut) {
    field->SetText("");
    harness.Click("Field");
    const std::string entry = "とてもながいなまえのリスとそのなかまたちのいちぞく";
    harness.Type(entry);
    // Kept as a copy, to be compared with what shows after the press.
    const std::string shown = field->shownText();
    ASSERT_LT(shown.size(), entry.size()) << "the entry is wider than the box";
    // If 15 of the 25 kana showed, 10 would be scrolled out, and a press on the first visible one
    // would have to give caret 10, not 0.
    const int scrolledOut = static_cast<int>((entry.size() - shown.size()) / 3);  // three bytes a kana
    const Rect labelArea = label->gameObject().GetComponent<RectTransform>()->screenRect();
    harness.Tap({labelArea.x + 2.0f, Middle()});
    EXPECT_EQ(field->caretPosition(), scrolledOut);
    EXPECT_EQ(field->shownText(), shown) << "the window stays where it was";
    harness.Type("X");
    // The X stands exactly between the hidden part and the part that was visible.
    EXPECT_EQ(field->text(), entry.substr(0, entry.size() - shown.size()) + "X" + shown);
}

TEST_F(FieldPointerTest, APressAndDragSelectsFromWhereItWentDownToWhereItIs) {
    field->SetText("もりのりすたち");
    harness.Click("Field");
    const std::vector<float> stops = CaretStops();
    ASSERT_EQ(stops.size(), 8u);
    // One pixel right of the given stop, close enough that this stop is the nearest one.
    auto at = [&](int stop) { return Vector2{stops[static_cast<std::size_t>(stop)] + 1.0f, Middle()}; };
    harness.input().MouseDown(0, at(3));
    harness.RunFrames(1);
    // The press alone selects nothing; it only fixes the end that the drag then works from.
    EXPECT_EQ(field->selectedText(), "");
    struct Step {
        int to;
        const char* selected;
    };
    // The fixed end stays at 3 and the other follows the pointer: 5 covers りす, 1 turns the
    // selection round to りの, and 3 makes it empty again.
    for (const Step& step : {Step{5, "りす"}, Step{7, "りすたち"}, Step{1, "りの"}, Step{3, ""}, Step{4, "り"}}) {
        harness.input().MouseMove(at(step.to));
        harness.RunFrames(1);
        EXPECT_EQ(field->selectedText(), step.selected) << "dragged to " << step.to;
    }
    // Past the box on the left: up to the first character shown.
    harness.input().MouseMove({Box().x - 40.0f, Middle()});
    harness.RunFrames(1);
    EXPECT_EQ(field->selectedText(), "もりの");
    // The release counts as a last move, so the selection runs from 3 to 6.
    harness.input().MouseUp(0, at(6));
    harness.RunFrames(1);
    EXPECT_EQ(field->selectedText(), "りすた") << "to where it came up";
    harness.input().MouseMove(at(0));
    harness.RunFrames(2);
    EXPECT_EQ(field->selectedText(), "りすた") << "released: the pointer moves freely";
    EXPECT_TRUE(field->isFocused());
    harness.Type("ね");
    // Typing replaces the selected りすた and keeps what stands on both sides of it.
    EXPECT_EQ(field->text(), "もりのねち");
}

TEST_F(FieldPointerTest, ADragHeldPastTheBoxScrollsALongEntryUnderThePointer) {
    field->SetText("");
    harness.Click("Field");
    const std::string entry = "とてもながいなまえのリスとそのなかまたちのいちぞく";  // 25 kana, far wider than the box
    harness.Type(entry);
    const Rect labelArea = label->gameObject().GetComponent<RectTransform>()->screenRect();
    // The typed entry is scrolled to its end, so a press at the label's right edge lands after the
    // last character.
    harness.input().MouseDown(0, {labelArea.x + labelArea.width - 1.0f, Middle()});
    harness.RunFrames(1);
    ASSERT_EQ(field->caretPosition(), 25);
    // The pointer then stays still for 60 frames: the scrolling must go on from the held button
    // alone, without further moves.
    harness.input().MouseMove({Box().x - 20.0f, Middle()});
    harness.RunFrames(60);
    // Nine bytes are the first three kana.
    EXPECT_EQ(field->shownText().substr(0, 9), "とても") << "scrolled back to the start";
    harness.input().MouseUp(0, {Box().x - 20.0f, Middle()});
    harness.RunFrames(1);
    EXPECT_EQ(field->selectedText(), entry) << "from where it went down to the start";

    // Ends the selection and brings the start into view, so that the press at the label's left
    // edge fixes position 0 for the drag the other way.
    harness.PressKey(SDLK_HOME);
    harness.input().MouseDown(0, {labelArea.x + 1.0f, Middle()});
    harness.RunFrames(1);
    harness.input().MouseMove({Box().x + Box().width + 20.0f, Middle()});
    harness.RunFrames(60);
    harness.input().MouseUp(0, {Box().x + Box().width + 20.0f, Middle()});
    harness.RunFrames(1);
    EXPECT_EQ(field->selectedText(), entry) << "and on to the end the other way";
    EXPECT_EQ(field->shownText(), entry.substr(entry.size() - field->shownText().size()));
}

} // namespace

namespace {

// Typed into the field, then keys pressed: the caret, Backspace and Delete step over whole
// characters as a reader sees them.
struct CharacterCase {
    const char* name;
    std::vector<std::string> typed;  // each sent on its own, as an input method may
    std::vector<SDL_Keycode> keys;
    std::string text;
    // Counted in characters as a reader sees them, not in bytes or code points: after リス it is 2.
    int caret;
};

// Joins the pointer fixture with a table row, so the cases run on the same field layout.
class FieldCharacterTest : public FieldPointerTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(FieldCharacterTest, EditsWholeCharacters) {
    const CharacterCase& c = GetParam();
    harness.Click("Field");
    // Separate pieces matter: a mark or the second half of a flag that arrives later must still
    // join the character before it.
    for (const std::string& piece : c.typed) harness.Type(piece);
    for (SDL_Keycode key : c.keys) harness.PressKey(key);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caretPosition(), c.caret);
}

// In the family case the caret starts at 3, Left moves it to 2, and Backspace removes the whole
// family, leaving ab with the caret at 1. The Devanagari word has three characters, so two Rights
// from the start stand before the last and Delete removes it whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCharacterTest,
    ::testing::Values(
        CharacterCase{"BackspaceErasesAWholeFlag", {"リス🇯🇵"}, {SDLK_BACKSPACE}, "リス", 2},
        CharacterCase{"DeleteErasesAThumbWithItsSkinTone", {"👍🏽b"}, {SDLK_HOME, SDLK_DELETE}, "b", 0},
        CharacterCase{"TheCaretStepsOverAFamily", {"a👨‍👩‍👧‍👦b"}, {SDLK_LEFT, SDLK_BACKSPACE}, "ab", 1},
        CharacterCase{"AKeycapIsOneCharacter", {"1️⃣2️⃣"}, {SDLK_LEFT, SDLK_BACKSPACE}, "2️⃣", 0},
        CharacterCase{"AVoicingMarkTypedLaterJoinsItsKana", {"か", "\u3099", "き"}, {SDLK_LEFT, SDLK_LEFT}, "か\u3099き", 0},
        CharacterCase{"BackspaceErasesAKanaWithItsVoicingMark", {"あか\u3099"}, {SDLK_BACKSPACE}, "あ", 1},
        CharacterCase{"ADevanagariConjunctIsOneCharacter", {"नमस्ते"}, {SDLK_HOME, SDLK_RIGHT, SDLK_RIGHT, SDLK_DELETE}, "नम", 2},
        CharacterCase{"TwoHalvesOfAFlagTypedApartMakeOne", {"🇯", "🇵"}, {SDLK_LEFT}, "🇯🇵", 0},
        CharacterCase{"BytesThatAreNotTextComeInAsReplacements", {"a\xC0\xAF"}, {}, "a\xEF\xBF\xBD\xEF\xBF\xBD", 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FieldPointerTest, TheLimitCountsWholeCharactersAndTheSelectionHoldsThem) {
    field->SetCharacterLimit(3);
    harness.Click("Field");
    // Four characters by the reader's count but more code points; the limit of three keeps the
    // flag, the thumb and か with its mark, and drops き.
    harness.Type("🇯🇵👍🏽か\u3099き");
    EXPECT_EQ(field->text(), "🇯🇵👍🏽か\u3099");
    harness.Type("\u3099");  // a mark joins the last character: no new one, so it fits
    EXPECT_EQ(field->text(), "🇯🇵👍🏽か\u3099\u3099");
    harness.Click("Elsewhere");
    harness.Click("Field");  // selects the whole entry
    EXPECT_EQ(field->selectedText(), field->text());
    // With everything selected the caret is at the end, after three characters, although the last
    // now carries two marks.
    EXPECT_EQ(field->caretPosition(), 3);
}

TEST_F(FieldPointerTest, TheInputMethodWindowStandsAtTheField) {
    harness.Click("Field");
    const Rect box = Box();
    const SDL_Rect area = Input::Main().textInputRect();
    // The height of the drawn picture is needed to turn a position counted from the bottom into
    // one counted from the top.
    const float screenHeight = static_cast<float>(harness.runtime().DrawnDisplay().ReadPixels()->h);
    EXPECT_NEAR(area.x, box.x, 1);
    // The top edge of the box is y plus height: on a screen 1000 high, a box at 400 with height 72
    // starts at 528. The tolerance of 1 covers rounding to whole pixels.
    EXPECT_NEAR(area.y, screenHeight - (box.y + box.height), 1) << "window pixels run down from the top";
    EXPECT_NEAR(area.w, box.width, 1);
    EXPECT_NEAR(area.h, box.height, 1);
}

} // namespace

namespace {

TEST_F(FieldPointerTest, ShiftSelectsWholeCharactersAndTheClipboardGivesOnlyText) {
    harness.Click("Field");
    harness.Type("a🇯🇵b");
    // Home ends up before the a and Right after it, so the selection made next begins at the flag.
    harness.PressKeys({SDLK_HOME, SDLK_RIGHT});
    // Shift stays down while Right is pressed and comes up in a frame of its own, before Control
    // is used.
    harness.input().KeyDown(SDLK_LSHIFT);
    harness.PressKey(SDLK_RIGHT);
    harness.input().KeyUp(SDLK_LSHIFT);
    harness.RunFrames(1);
    EXPECT_EQ(field->selectedText(), "🇯🇵");

    // Control is held for both the cut and the paste. The cut takes the flag out and leaves the
    // caret at 1, between a and b.
    harness.input().KeyDown(SDLK_LCTRL);
    harness.PressKey(SDLK_x);
    EXPECT_EQ(Input::Main().ClipboardText(), "🇯🇵");
    EXPECT_EQ(field->text(), "ab");
    // Pasted bytes that are not UTF-8 come in as replacement characters, on one line.
    Input::Main().SetClipboardText("x\xC0\xAFy\r\nz");
    harness.PressKey(SDLK_v);
    harness.input().KeyUp(SDLK_LCTRL);
    harness.RunFrames(1);
    EXPECT_EQ(field->text(), "ax\xEF\xBF\xBD\xEF\xBF\xBDy zb");
    // Six characters went in at 1: x, two replacements, y, one space for the whole line break, and
    // z. The caret is therefore at 7, before the b.
    EXPECT_EQ(field->caretPosition(), 7);
}

} // namespace
