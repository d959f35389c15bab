// The dialog family through the real loop: panels open at once and go only when the close
// clip ends, callbacks survive between showings, the buttons only relay, the frame fits
// the texts, and the scaling base opens and closes over its time.
#include "framework/view/Dialogs.h"

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Client::Framework::View;
using Engine::GameObject;
using Engine::Vector2;

// Shared by the clip and by the waiting times in the tests, so changing the length here keeps the
// two in step.
constexpr float kCloseLength = 0.5f;

// Idle (default), Open (0.25 s, no events) and Close (0.5 s, raises the end at its end).
std::shared_ptr<Engine::AnimatorController> PanelController() {
    auto controller = std::make_shared<Engine::AnimatorController>("panel");
    controller->AddState("Idle", std::make_shared<Engine::AnimationClip>("idle", 1.0f, Engine::WrapMode::Loop));
    // This clip carries no event, so finishing it cannot be taken for the end of closing.
    controller->AddState("Open", std::make_shared<Engine::AnimationClip>("open", 0.25f));
    auto close = std::make_shared<Engine::AnimationClip>("close", kCloseLength);
    // The event sits at the very end of the clip. A dialog that hides relies on it to learn that
    // the animation is over, and without it the panel would stay active.
    close->AddEvent({kCloseLength, "AnimationEnd", ""});
    controller->AddState("Close", close);
    return controller;
}

// Builds a small scene in a running harness, and the helpers below add panels to it. Tests drive
// it by advancing time and clicking, then look at the active state, the callbacks and the exact
// console lines.
class DialogTest : public Testing::EngineTest {
protected:
    DialogTest() {
        Engine::Application::SetDevelopmentBuild(true);  // the debug log lines print
        // The tween manager is shared by the whole process, so animations left by an earlier test
        // could otherwise carry on in this one.
        Engine::TweenManager::Shared().KillAll();
        harness.world().CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
        canvas = &harness.world().CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::RectTransform>();
    }
    // The development flag is global as well, so the value found at the start is put back for the
    // tests that follow.
    ~DialogTest() override { Engine::Application::SetDevelopmentBuild(development); }

    // The default size of 100 by 60 matters to the click tests: buttons placed 300 apart cannot
    // overlap.
    GameObject& Element(const std::string& name, GameObject& parent, Vector2 position = {0, 0},
                        Vector2 size = {100, 60}) {
        GameObject& object = harness.world().CreateObject(name);
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return object;
    }

    // The height given here is the height of the rectangle, whatever text the label shows later.
    // The size tests depend on that figure.
    Engine::Text& Label(const std::string& name, GameObject& parent, float height) {
        return Element(name, parent, {0, 0}, {400, height}).AddComponent<Engine::Text>();
    }

    Engine::Button& ButtonIn(const std::string& name, GameObject& parent, Vector2 position) {
        GameObject& object = Element(name, parent, position);
        object.AddComponent<Engine::Image>();
        return object.AddComponent<Engine::Button>();
    }

    // A hidden panel with an image, an animator running the panel states and its observer;
    // then the dialog component, wired to the observer.
    template <class Dialog>
    Dialog& Panel(const std::string& name) {
        // The width of 600 is the one that the size tests expect to find unchanged.
        GameObject& object = Element(name, *canvas, {0, 0}, {600, 400});
        object.AddComponent<Engine::Image>();
        object.AddComponent<Engine::Animator>().SetController(PanelController());
        auto& observer = object.AddComponent<AnimationObserver>();
        auto& dialog = object.AddComponent<Dialog>();
        dialog.animation = observer.template RefTo<AnimationObserver>();
        // Hidden last, once everything is wired, so each test begins with a closed panel and Show
        // has to activate it.
        object.SetActive(false);
        return dialog;
    }

    // The frame, and title and message labels of the given heights inside the panel.
    void AddTexts(TextDialog& dialog, float titleHeight = 40, float messageHeight = 60) {
        // The panel's own rectangle serves as the frame, so fitting the frame to the texts resizes
        // the panel itself.
        dialog.dialog = dialog.gameObject().GetComponent<Engine::RectTransform>()->RefTo<Engine::RectTransform>();
        dialog.titleText = Label("Title", dialog.gameObject(), titleHeight).RefTo<Engine::Text>();
        dialog.messageText = Label("Message", dialog.gameObject(), messageHeight).RefTo<Engine::Text>();
    }

    static const std::string& State(const IDialog& dialog) {
        return dialog.gameObject().GetComponent<Engine::Animator>()->currentStateName();
    }

    // The console lines, as written.
    std::vector<std::string> Logged() const {
        // Keeps the lines in the order they were written, so a test can compare the whole list and
        // notice extra or swapped lines.
        std::vector<std::string> lines;
        for (const auto& [level, line] : console.lines()) lines.push_back(line);
        return lines;
    }

    // Initialized before the constructor body turns the flag on, so it holds the earlier value.
    // Moving this read into the body after that call would lose it.
    bool development = Engine::Application::isDevelopmentBuild();
    // Declared before the harness and therefore destroyed after it, so output written while the
    // harness shuts down is still captured.
    Testing::ConsoleCapture console;
    Engine::Harness harness;
    GameObject* canvas;
};

// Follows one full cycle. Show activates the panel within the call, while Hide merely starts the
// close clip; the panel is deactivated and the callback runs when that clip raises its end.
TEST_F(DialogTest, ShowOpensAtOnceAndHideGoesOnlyWhenTheCloseClipEndsReportingOnce) {
    auto& dialog = Panel<AnimationDialog>("Notice");
    int closed = 0;
    dialog.Show([&] { ++closed; });
    EXPECT_TRUE(dialog.IsActive());
    // Gives the animator frames in which to move from its default state to Open.
    harness.RunFrames(2);
    EXPECT_EQ(State(dialog), "Open");
    // Twice the length of the open clip, so its end has certainly passed without a report.
    harness.RunSeconds(0.5f);  // the open clip raises no end
    EXPECT_EQ(closed, 0);

    console.Clear();
    dialog.Hide(nullptr);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Output!!"});
    // Halfway through the close clip, 0.25 s in, the panel must still be visible and the callback
    // silent.
    harness.RunSeconds(kCloseLength / 2);
    EXPECT_EQ(State(dialog), "Close");
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_EQ(closed, 0);
    // The extra 0.05 s carries the run past the end of the clip, so the check does not hang on a
    // single frame.
    harness.RunSeconds(kCloseLength / 2 + 0.05f);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Output!!", "Output!!2"}));
    // Waits for two more clip lengths to show that the end is not reported a second time.
    harness.RunSeconds(1.0f);
    EXPECT_EQ(closed, 1);
}

// A null callback means "keep the stored one", not "clear it". The first cycle reports "a" from
// Show, the second "b" because Hide replaced it, and the third passes no callback at all and
// reports "b" again.
TEST_F(DialogTest, ShowAndHideWithoutACallbackKeepTheStoredOne) {
    auto& dialog = Panel<AnimationDialog>("Notice");
    std::vector<std::string> heard;
    dialog.Show([&] { heard.push_back("a"); });
    dialog.Hide(nullptr);
    harness.RunSeconds(kCloseLength + 0.1f);
    dialog.Show(nullptr);
    dialog.Hide([&] { heard.push_back("b"); });
    harness.RunSeconds(kCloseLength + 0.1f);
    dialog.Show(nullptr);  // reopens with the completion of the last Hide still installed
    // Longer than the open clip. The installed completion must not fire during opening, or the
    // dialog would close itself.
    harness.RunSeconds(0.5f);
    EXPECT_TRUE(dialog.IsActive());
    dialog.Hide(nullptr);
    harness.RunSeconds(kCloseLength + 0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "b"}));
}

// Clearing the member directly is the way to have no callback, since passing null keeps the old
// one. The missing "Output!!2" shows that this line belongs to the report, while deactivation does
// not depend on it.
TEST_F(DialogTest, AnEmptyStoredCallbackStillDeactivatesAndOnlySkipsTheReport) {
    auto& dialog = Panel<AnimationDialog>("Notice");
    dialog.onClosed = nullptr;
    dialog.Show(nullptr);
    dialog.Hide(nullptr);
    harness.RunSeconds(kCloseLength + 0.1f);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(Logged(), std::vector<std::string>{"Output!!"});
}

// With no observer, nothing can announce the end of a clip, so Hide does not wait for one. It logs
// the dialog's name, deactivates the object and runs the callback before it returns; no frame runs
// in this test.
TEST_F(DialogTest, WithoutAnObserverHideReportsAndClosesAtOnce) {
    GameObject& object = Element("Bare", *canvas);
    auto& dialog = object.AddComponent<AnimationDialog>();
    int closed = 0;
    dialog.Show([&] { ++closed; });
    dialog.Hide(nullptr);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(console.Contains("dialog 'Bare' has no animation observer"));
}

// The dialog does not close itself on a click. OnClick calls onClicked, and the handler assigned
// here calls Hide. The final log shows that order: "Closed" from the click, "Output!!" from Hide,
// "Output!!2" at the end of the clip.
TEST_F(DialogTest, TheTutorialButtonLogsAndRelaysTheClickWhichTheSceneTurnsIntoHide) {
    auto& dialog = Panel<TextDialog>("TutorialDialog");
    AddTexts(dialog);
    ButtonIn("OkButton", dialog.gameObject(), {0, -100}).onClick.AddListener([&] { dialog.OnClick(); });
    dialog.onClicked = [&] { dialog.Hide(nullptr); };
    int closed = 0;
    dialog.Show("Welcome", "Feed your pet.", [&] { ++closed; });
    EXPECT_EQ(dialog.titleText->text(), "Welcome");
    EXPECT_EQ(dialog.messageText->text(), "Feed your pet.");
    // Lets the 0.25 s open clip finish before the click.
    harness.RunSeconds(0.3f);
    console.Clear();
    ASSERT_TRUE(harness.Click("TutorialDialog/OkButton"));
    harness.RunSeconds(kCloseLength + 0.1f);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Closed", "Output!!", "Output!!2"}));
}

// The dialog reference is set by its member initializer, after the base has built the canvas and
// before this constructor's body adds texts and buttons to it.
class YesNoDialogTest : public DialogTest {
protected:
    YesNoDialogTest() {
        AddTexts(dialog);
        // With a width of 100, this button covers -200 to -100 and the other covers 100 to 200, so
        // a click on one cannot reach the other.
        ButtonIn("YesButton", dialog.gameObject(), {-150, -100}).onClick.AddListener([this] { dialog.OnClickedYes(); });
        ButtonIn("NoButton", dialog.gameObject(), {150, -100}).onClick.AddListener([this] { dialog.OnClickedNo(); });
    }
    YesNoDialog& dialog = Panel<YesNoDialog>("ResetDialog");
    std::vector<std::string> heard;
};

// Both buttons can be clicked in turn because neither ends the dialog. The one second of waiting
// is twice the close clip, so a hidden start of closing would have shown itself.
TEST_F(YesNoDialogTest, YesAndNoRelayButLeaveTheDialogOpen) {
    dialog.Show("Reset", "Really?", [&] { heard.push_back("yes"); }, [&] { heard.push_back("no"); });
    harness.RunSeconds(0.3f);
    ASSERT_TRUE(harness.Click("YesButton"));
    ASSERT_TRUE(harness.Click("NoButton"));
    harness.RunSeconds(1.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"yes", "no"}));
    EXPECT_TRUE(dialog.IsActive());
}

// Null button callbacks are allowed and make the clicks do nothing. The onClosed member is
// separate from them: showing the dialog twice leaves it in place, and it runs once when the
// dialog finally closes.
TEST_F(YesNoDialogTest, MissingCallbacksDoNothingAndTheStoredOnClosedReportsWhenYesHides) {
    dialog.onClosed = [&] { heard.push_back("closed"); };  // set once at start by the scene
    dialog.Show("Reset", "Really?", nullptr, nullptr);
    harness.RunSeconds(0.3f);
    ASSERT_TRUE(harness.Click("YesButton"));
    ASSERT_TRUE(harness.Click("NoButton"));
    EXPECT_TRUE(dialog.IsActive());
    // Showing a dialog that is already open replaces its button callbacks. The new yes callback
    // passes null to Hide, which keeps the stored onClosed.
    dialog.Show("Reset", "Really?", [&] { dialog.Hide(nullptr); }, nullptr);
    harness.RunSeconds(0.3f);
    ASSERT_TRUE(harness.Click("YesButton"));
    harness.RunSeconds(kCloseLength + 0.1f);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
}

// Builds the field the way a scene would: one label for typed text, one for the placeholder, and
// the input component joining them. The dialog gets references to all three, and the events are
// forwarded to its methods by hand.
class InputTextDialogTest : public DialogTest {
protected:
    InputTextDialogTest() {
        AddTexts(dialog);
        GameObject& field = Element("InputField", dialog.gameObject(), {0, 50}, {400, 60});
        field.AddComponent<Engine::Image>();
        auto& typed = Label("Text", field, 60);
        auto& placeholder = Label("Placeholder", field, 60);
        auto& input = field.AddComponent<Engine::InputField>();
        input.SetTextComponent(&typed);
        input.SetPlaceholder(&placeholder);
        // The new text passed by the event is ignored, because the dialog's handler takes no
        // argument.
        input.onValueChanged.AddListener([this](const std::string&) { dialog.OnTextChange(); });
        dialog.inputField = input.RefTo<Engine::InputField>();
        dialog.inputTextField = typed.RefTo<Engine::Text>();
        dialog.defaultTextField = placeholder.RefTo<Engine::Text>();
        ButtonIn("DecideButton", dialog.gameObject(), {-150, -100}).onClick.AddListener([this] { dialog.OnTextDecide(); });
        ButtonIn("CancelButton", dialog.gameObject(), {150, -100}).onClick.AddListener([this] { dialog.OnClickedCancel(); });
    }

    // The player empties the field (it opened pre-filled).
    void ClearField() {
        ASSERT_TRUE(harness.Click("InputField"));
        // Eight presses are more than the five letters of "Pochi" need; the surplus ones meet an
        // empty field and change nothing.
        for (int i = 0; i < 8; ++i) harness.PressKey(SDLK_BACKSPACE);
        ASSERT_EQ(dialog.inputField->text(), "");
    }

    InputTextDialog& dialog = Panel<InputTextDialog>("RenameDialog");
    std::vector<std::string> heard;
};

// The title is set through its own call, since this Show takes just the current name and the
// callback. The name goes into both the field and the placeholder, so it stays visible as a hint
// after the field is cleared.
TEST_F(InputTextDialogTest, OpensPreFilledAndDecidePassesWhatWasTypedThenCloses) {
    dialog.SetTitle("Name your pet");
    dialog.Show("Pochi", [&](const std::string& name) { heard.push_back(name); });
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_EQ(dialog.titleText->text(), "Name your pet");
    EXPECT_EQ(dialog.inputField->text(), "Pochi");
    EXPECT_EQ(dialog.defaultTextField->text(), "Pochi");
    harness.RunSeconds(0.3f);
    ClearField();
    harness.Type("タマ");
    ASSERT_TRUE(harness.Click("DecideButton"));
    harness.RunSeconds(kCloseLength + 0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"タマ"});
    EXPECT_FALSE(dialog.IsActive());
}

// Deciding on an empty field neither calls back nor closes, so the player can try again. The field
// is clicked once more before typing, because the button was the last thing clicked.
TEST_F(InputTextDialogTest, DecideWaitsWhileTheFieldIsEmpty) {
    dialog.Show("Pochi", [&](const std::string& name) { heard.push_back(name); });
    harness.RunSeconds(0.3f);
    ClearField();
    ASSERT_TRUE(harness.Click("DecideButton"));
    EXPECT_TRUE(heard.empty()) << "an empty entry is no name, and the old one is not passed silently";
    EXPECT_TRUE(dialog.IsActive());
    ASSERT_TRUE(harness.Click("InputField"));
    harness.Type("Momo");
    ASSERT_TRUE(harness.Click("DecideButton"));
    EXPECT_EQ(heard, std::vector<std::string>{"Momo"});
}

// Guards against taking the name from the label. The label holds just the visible part of a long
// entry, while the input component holds all of it, and that is what the callback must receive.
TEST_F(InputTextDialogTest, ALongEntryIsPassedWholeThoughOnlyItsEndShows) {
    // At this size the 28 wide characters need roughly 840 units and the label has 400, so the
    // entry is sure to be clipped.
    dialog.inputTextField->SetFontSize(30);
    dialog.Show("Pochi", [&](const std::string& name) { heard.push_back(name); });
    harness.RunSeconds(0.3f);  // the field has the keyboard, the old name selected
    const std::string entry = "とてもながいなまえのリスとそのなかまたちのいちぞくのおさ";
    harness.Type(entry);
    ASSERT_NE(dialog.inputTextField->text(), entry) << "the field shows only what fits";
    ASSERT_TRUE(harness.Click("DecideButton"));
    EXPECT_EQ(heard, std::vector<std::string>{entry});
}

// Cancel runs its own callback and then closes through the normal clip, so onClosed still reports
// once. The name callback given to Show stays silent, as the single "cancel" entry proves.
TEST_F(InputTextDialogTest, CancelRunsTheNoCallbackAndHides) {
    int closed = 0;
    dialog.onClosed = [&] { ++closed; };
    dialog.onClickedNoButton = [&] { heard.push_back("cancel"); };
    dialog.Show("Pochi", [&](const std::string& name) { heard.push_back(name); });
    harness.RunSeconds(0.3f);
    ASSERT_TRUE(harness.Click("CancelButton"));
    harness.RunSeconds(kCloseLength + 0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(closed, 1);
}

// Heights of the two label rectangles, the frame height they should produce, and the one log line
// expected.
struct SizeCase {
    float title;
    float message;
    float frame;
    const char* logged;
};

class UpdateSizeTest : public DialogTest, public ::testing::WithParamInterface<SizeCase> {};

// Calls UpdateSize directly, without Show or any frame, so the result depends on the rectangles
// alone. For heights 30 and 12.5 the frame is 30 + 12.5 + 140 = 182.5. The log gives the message's
// height, not the frame's.
TEST_P(UpdateSizeTest, TheFrameIsTitlePlusMessagePlus140AndKeepsItsWidth) {
    const SizeCase& c = GetParam();
    auto& dialog = Panel<TextDialog>("Notice");
    AddTexts(dialog, c.title, c.message);
    dialog.UpdateSize();
    EXPECT_EQ(dialog.dialog->sizeDelta().y, c.frame);
    EXPECT_EQ(dialog.dialog->sizeDelta().x, 600.0f);
    EXPECT_EQ(Logged(), std::vector<std::string>{c.logged});
}

// Zero heights are valid and still leave the fixed 140: a 40 high title with no message gives 180.
// All values are exact in a float, which permits the direct comparison, and whole numbers are
// logged without a decimal part.
INSTANTIATE_TEST_SUITE_P(Heights, UpdateSizeTest,
                         ::testing::Values(SizeCase{40, 60, 240, "sizeDelta.y:60"},
                                           SizeCase{140, 60, 340, "sizeDelta.y:60"},  // the title's height, exactly
                                           SizeCase{0, 60, 200, "sizeDelta.y:60"},
                                           SizeCase{40, 0, 180, "sizeDelta.y:0"},  // empty message: 140 around the title
                                           SizeCase{30, 12.5f, 182.5f, "sizeDelta.y:12.5"}));

// The fit uses the rectangles, not the texts. An empty message still counts with its 60 high
// rectangle, giving 40 + 60 + 140 = 240.
TEST_F(DialogTest, ShowFitsTheFrameToTheTextRectanglesAsTheyAreThen) {
    auto& dialog = Panel<TextDialog>("Notice");
    AddTexts(dialog, 40, 60);
    dialog.Show("Title", "", nullptr);
    EXPECT_EQ(dialog.dialog->sizeDelta().y, 240.0f);
    // Once the message's rectangle is 200 high, the next Show measures again and gives 40 + 200 +
    // 140 = 380. A size kept from the first Show would be wrong here.
    dialog.messageText->gameObject().GetComponent<Engine::RectTransform>()->SetSizeDelta({400, 200});
    dialog.Show("Title", "A longer message", nullptr);
    EXPECT_EQ(dialog.dialog->sizeDelta().y, 380.0f);
}

// This dialog needs no animator or observer, because it animates its own scale. It becomes active
// at scale 0 within Show, grows to 1 over openTime, and shrinks back over the same time before it
// is deactivated and the callback from Show runs.
TEST_F(DialogTest, TheScalingBaseOpensAndClosesOverOpenTimeAndReports) {
    GameObject& object = Element("Popup", *canvas);
    object.SetActive(false);
    auto& dialog = object.AddComponent<DialogBase>();
    int closed = 0;
    dialog.Show([&] { ++closed; });
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_EQ(object.transform().localScale().x, 0.0f);
    // At half time only a value strictly between the ends is required, so the test does not fix
    // the easing curve.
    harness.RunSeconds(dialog.openTime / 2);
    const float half = object.transform().localScale().x;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    harness.RunSeconds(dialog.openTime / 2 + 0.05f);
    // Exact equality is intended: the animation has to land on its end value, not merely near it.
    EXPECT_EQ(object.transform().localScale().y, 1.0f);

    dialog.Hide(nullptr);
    harness.RunSeconds(dialog.openTime / 2);
    EXPECT_TRUE(dialog.IsActive());
    harness.RunSeconds(dialog.openTime / 2 + 0.05f);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(object.transform().localScale().z, 0.0f);
    EXPECT_EQ(closed, 1);
}

// Show during closing has to cancel the shrinking together with its completion. Otherwise the old
// close would finish, deactivate the dialog that was just reopened and run the callback.
TEST_F(DialogTest, TheScalingBaseShownAgainWhileClosingStaysOpen) {
    GameObject& object = Element("Popup", *canvas);
    auto& dialog = object.AddComponent<DialogBase>();
    int closed = 0;
    dialog.Hide([&] { ++closed; });
    harness.RunSeconds(dialog.openTime / 2);
    dialog.Show(nullptr);
    // Twice the opening time covers both the rest of the old close and the whole new opening, so a
    // leftover completion would have fired by now.
    harness.RunSeconds(dialog.openTime * 2);
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_EQ(object.transform().localScale().x, 1.0f);
    EXPECT_EQ(closed, 0);
}

} // namespace
