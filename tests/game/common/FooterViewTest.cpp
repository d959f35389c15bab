// The footer bar: its two lines, what its toggles show and hide, and controls used before
// the scene wires them.
#include "game/common/FooterView.h"

#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Client::Game::Common::FooterView;

// Builds a footer bar on a canvas and drives it in two ways: by calling its setters and handlers
// directly, and by simulated clicks that reach the handlers through the toggles' listeners. The
// constructor wires the two texts, the reset and ranking buttons and both toggles, then runs a
// frame before a test body looks at anything. The view's outgoing callbacks stay unset unless a
// test assigns them, which the last test relies on.
class FooterViewTest : public Testing::EngineTest {
protected:
    FooterViewTest() {
        auto& world = harness.world();
        world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::RectTransform>();
        auto& bar = Element("Footer", canvas, {0, 0});
        footer = &bar.AddComponent<FooterView>();
        footer->infomationText = Element("InfomationText", bar, {0, 300}).AddComponent<Engine::Text>().RefTo<Engine::Text>();
        footer->eatedCount = Element("EatedCount", bar, {0, 400}).AddComponent<Engine::Text>().RefTo<Engine::Text>();
        footer->resetButton = Element("ResetButton", bar, {200, 200}).ref();
        footer->rankingButton = Element("RankingButton", bar, {-200, 200}).ref();
        // The listener reads footer when the click comes, so the view must be assigned before the
        // first tap, not before this line.
        name = &Toggle("NameToggle", bar, -100, [this] { footer->OnClickNameToggle(); });
        param = &Toggle("ParamToggle", bar, 100, [this] { footer->OnClickParamToggle(); });
        footer->nameToggle = name->RefTo<Engine::Toggle>();
        footer->paramToggle = param->RefTo<Engine::Toggle>();
        // The references are set after the view was added, so the first text a test reads, with
        // its count of 0, is written during this frame.
        harness.RunFrames(1);
    }

    Engine::GameObject& Element(const std::string& named, Engine::GameObject& parent, Engine::Vector2 at) {
        auto& object = harness.world().CreateObject(named);
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta({80, 80});
        return object;
    }

    Engine::Toggle& Toggle(const std::string& named, Engine::GameObject& parent, float x, std::function<void()> tap) {
        auto& object = Element(named, parent, {x, 0});
        object.AddComponent<Engine::Image>();
        auto& toggle = object.AddComponent<Engine::Toggle>();
        toggle.onClick.AddListener(std::move(tap));
        return toggle;
    }

    // Reads the object's own flag, not its parents'. The path must match an object, since the
    // result is dereferenced unchecked.
    bool Shown(const char* path) { return harness.FindEndingWith(path)->activeSelf(); }
    std::string Text(const char* path) { return harness.FindEndingWith(path)->GetComponent<Engine::Text>()->text(); }

    Engine::Harness harness;
    FooterView* footer;
    Engine::Toggle* name;
    Engine::Toggle* param;
};

TEST_F(FooterViewTest, TheLinesShowTheHerdAndTheNumbersPushedIn) {
    EXPECT_EQ(Text("InfomationText"), "リス：0") << "no pet list yet";
    footer->SetDayCount(5);
    footer->SetEatedCount(12);
    // Both setters feed one line: 5 goes before the ideographic space and 12 to the end, even
    // though the object is hidden at the time.
    EXPECT_EQ(Text("EatedCount"), "5日目\u3000 食べたドングリの数：12");
    EXPECT_FALSE(Shown("EatedCount")) << "hidden until a toggle asks for it";
    EXPECT_FALSE(Shown("ResetButton"));
    EXPECT_FALSE(Shown("RankingButton"));
}

TEST_F(FooterViewTest, OneToggleOnSwitchesTheOtherOffAndTheLinesFollow) {
    std::vector<bool> names, params;
    footer->onClickedNameToggle = [&](bool on) { names.push_back(on); };
    footer->onClickedParamToggle = [&](bool on) { params.push_back(on); };
    ASSERT_TRUE(harness.Click("ParamToggle"));
    EXPECT_TRUE(Shown("ResetButton"));
    ASSERT_TRUE(harness.Click("NameToggle"));
    EXPECT_FALSE(param->isOn());
    EXPECT_TRUE(name->isOn());
    EXPECT_TRUE(Shown("EatedCount"));
    EXPECT_TRUE(Shown("ResetButton")) << "the name toggle leaves the reset button alone";
    ASSERT_TRUE(harness.Click("NameToggle"));
    EXPECT_FALSE(Shown("EatedCount"));
    EXPECT_EQ(names, (std::vector<bool>{true, false}));
    // The second click switched the param toggle off through the view, and that is not reported:
    // its callback saw one true and no false, while two real clicks gave the name toggle true,
    // then false.
    EXPECT_EQ(params, std::vector<bool>{true});
    EXPECT_FALSE(Shown("RankingButton"));
}

TEST_F(FooterViewTest, ControlsUsedBeforeTheSceneWiresThemDoNothing) {
    footer->OnClickEatButton();
    footer->OnClickedResetButton();
    footer->OnClickedTwitterButton();
    footer->OnClickedMovieButton();
    footer->OnClickedRankingButton();
    // No name callback is assigned here either, so this click also covers the toggle handler with
    // nobody listening.
    ASSERT_TRUE(harness.Click("NameToggle"));
    EXPECT_TRUE(Shown("EatedCount"));
}

} // namespace
