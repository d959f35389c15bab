// The debug menu and the log window through the real loop and GUI pass: the panel's
// arithmetic, rows of four, the hidden corner button, the text fields, the event system
// switched off while the menu is open, nothing at all in a release build, and 35 lines.
#include "framework/debug/DebugLogWindow.h"
#include "framework/debug/DebugMenuBase.h"
#include "framework/debug/GameSceneDebugMenu.h"

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "log/Logger.h"
#include "support/TestSupport.h"

#include "GuiPointer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Client::Framework::Debugging::DebugLogWindow;
using Client::Framework::Debugging::DebugMenuBase;
using ItemType = DebugMenuBase::ItemType;

// A menu declared by the test: five buttons, a label, a button, a row break, a field with
// its button, and a button that fails.
class TrialMenu : public DebugMenuBase {
public:
    // Button names in the order of their clicks, so that a test can compare the whole list and
    // also notice a second or a stray click.
    std::vector<std::string> pressed;
    std::vector<std::string> received;

    // Five buttons are one more than a row holds, so E wraps alone. The label then has to end a
    // row that is not full, and the row break has to do the same after F.
    void SetupDebugMenu() override {
        // The handler keeps a copy of the pointer, not of the text. That is enough because it
        // points to a string literal, which outlives the menu.
        for (const char* name : {"A", "B", "C", "D", "E"})
            AddButton(name, [this, name] { pressed.push_back(name); });
        AddLabel("見出し");
        AddButton("F", [this] { pressed.push_back("F"); });
        AddLine();
        // The field and the button drawn beside it carry the same name. The handler runs when that
        // button is clicked, not while text is typed, so look-ups by name need the item type as
        // well.
        AddInputField("name", [this](const std::string& text) { received.push_back(text); });
        AddButton("Fail", [] { throw std::runtime_error("debug item failed"); });
    }
};

class DebugMenuTest : public Testing::EngineTest {
protected:
    // At 1000 by 1400 the panel is 960 by 1344 with its corner at (20, 28). The fixed numbers in
    // the tests below, such as 211, 63 and the clicked positions, hold only for this size.
    DebugMenuTest() : harness(Display(1000, 1400)) {
        // A light picture under the GUI, so that what the GUI draws shows.
        auto& camera = harness.world().CreateObject("Main Camera").AddComponent<Engine::Camera>();
        camera.backgroundColor = {0.9f, 0.9f, 0.8f, 1};
    }
    // The development flag belongs to the application, not to the harness, and outlives a test.
    // Setting it back here lets the release fixture below turn it off without changing the tests
    // that run afterwards.
    ~DebugMenuTest() override { Engine::Application::SetDevelopmentBuild(true); }

    static Engine::DisplayOptions Display(int width, int height) {
        Engine::DisplayOptions options;
        options.width = width;
        options.height = height;
        return options;
    }

    // A menu object with the scene's event system under it, as the scenes are built.
    template <class Menu = TrialMenu>
    Menu& Build() {
        // The build flag has to be set before this call, because the menu takes its items during
        // start-up. The two frames at the end get the objects through that start-up, so that
        // callers may read items and send clicks at once.
        Engine::GameObject& object = harness.world().CreateObject("DebugMenu");
        auto& menu = object.AddComponent<Menu>();
        Engine::GameObject& events = harness.world().CreateObject("EventSystem");
        events.SetParent(&object, false);
        events.AddComponent<Engine::EventSystem>();
        eventSystem = &events;
        harness.RunFrames(2);
        return menu;
    }

    void GuiClick(float x, float y) { Testing::GuiClick(harness, x, y); }
    // The centre is worked out before the first frame of the click runs, so a rectangle that
    // refers into the menu's drawn items may be passed directly.
    void GuiClick(const Engine::Rect& rect) { GuiClick(rect.x + rect.width / 2, rect.y + rect.height / 2); }

    // Searches what the menu last drew, so the menu must be open and a frame must have run since.
    // The first match wins, and labels are found under an empty name. The result refers into the
    // menu's own list; copy the rectangle if it is needed after more frames.
    const DebugMenuBase::DrawnItem& Drawn(const DebugMenuBase& menu, ItemType type, const std::string& name) {
        for (const auto& item : menu.drawnItems())
            if (item.type == type && item.name == name) return item;
        // This records a failure without leaving the function, so there must still be something to
        // return a reference to. The static item outlives the call and has an empty rectangle.
        ADD_FAILURE() << "nothing drawn for " << name;
        static const DebugMenuBase::DrawnItem none{};
        return none;
    }

    Engine::Harness harness;
    // Null until Build() has run. The object belongs to the world; this only points at it.
    Engine::GameObject* eventSystem = nullptr;
};

struct PanelCase {
    float screenWidth, screenHeight;
    Engine::Rect panel;
    Engine::Vector2 cell;
};

// For a width of 1000 the margins are 2 %, so the panel is 960 wide. Taking 20 off for the inside
// leaves 940, a quarter is 235, and less ten percent that is 211.5, cut to 211. The heights fit
// 0.3 of the width already cut: 133 gives 39.9 and so 39, where the uncut 133.74 would give 40.
TEST(DebugMenuArithmeticTest, PanelIsNinetySixPercentCentredAndCellsAreAQuarterOfItsInsideLessTenPercent) {
    const PanelCase cases[] = {
        {1000, 1400, {20, 28, 960, 1344}, {211, 63}},
        {640, 1136, {12.8f, 22.72f, 614.4f, 1090.56f}, {133, 39}},
        {320, 568, {6.4f, 11.36f, 307.2f, 545.28f}, {64, 19}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.screenWidth);
        const Engine::Rect panel = DebugMenuBase::PanelRect(expected.screenWidth, expected.screenHeight);
        EXPECT_NEAR(panel.x, expected.panel.x, 1e-3f);
        EXPECT_NEAR(panel.y, expected.panel.y, 1e-3f);
        EXPECT_NEAR(panel.width, expected.panel.width, 1e-3f);
        EXPECT_NEAR(panel.height, expected.panel.height, 1e-3f);
        // The cell comes from the computed panel width, as in the menu itself. Cells are whole
        // numbers and compare exactly, while the panel's fractions need a tolerance.
        const Engine::Vector2 cell = DebugMenuBase::CellSize(panel.width);
        EXPECT_EQ(cell.x, expected.cell.x);
        EXPECT_EQ(cell.y, expected.cell.y);
    }
}

// Positions are compared with each other rather than with fixed numbers, so spacing may change
// without breaking the test. Only the cell size and the label's width are pinned.
TEST_F(DebugMenuTest, CellsGoFourToARowAndLabelsAndRowBreaksStartAFreshRow) {
    auto& menu = Build();
    menu.SwitchDebugWindow(true);
    harness.RunFrames(2);
    const auto& a = Drawn(menu, ItemType::Button, "A");
    EXPECT_EQ(a.rect.width, 211);
    EXPECT_EQ(a.rect.height, 63);
    for (const char* name : {"B", "C", "D"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Drawn(menu, ItemType::Button, name).rect.y, a.rect.y) << "the first four share a row";
    }
    EXPECT_GT(Drawn(menu, ItemType::Button, "D").rect.x, Drawn(menu, ItemType::Button, "C").rect.x);
    const auto& e = Drawn(menu, ItemType::Button, "E");
    // Equal x and a larger y together show a wrap: E is back in the first column, one row further
    // down.
    EXPECT_EQ(e.rect.x, a.rect.x);
    EXPECT_GT(e.rect.y, a.rect.y);

    // E was alone in its row; the label ends it, and F starts the next one.
    const auto& label = Drawn(menu, ItemType::Label, "");
    EXPECT_GT(label.rect.y, e.rect.y);
    EXPECT_NEAR(label.rect.width, 960 - 20, 1.0f) << "a label spans the panel";
    const auto& f = Drawn(menu, ItemType::Button, "F");
    EXPECT_EQ(f.rect.x, a.rect.x);
    EXPECT_GT(f.rect.y, label.rect.y);
    const auto& field = Drawn(menu, ItemType::InputField, "name");
    EXPECT_EQ(field.rect.x, a.rect.x) << "after a row break";
    EXPECT_GT(field.rect.y, f.rect.y);
    EXPECT_EQ(field.rect.width, 211);
    // The same name as the field, told apart by type. An equal y shows that the pair was not split
    // over two rows.
    EXPECT_EQ(Drawn(menu, ItemType::Button, "name").rect.y, field.rect.y) << "its button beside it";
}

// The corner button is reached by position alone. The event system's own active flag is what shows
// whether the game can receive taps.
TEST_F(DebugMenuTest, TheHiddenCornerButtonOpensTheMenuAndSwitchesOffTheGamesUi) {
    auto& menu = Build();
    EXPECT_FALSE(menu.isOpened());
    EXPECT_TRUE(eventSystem->activeSelf());
    GuiClick(40, 30);
    EXPECT_TRUE(menu.isOpened());
    EXPECT_FALSE(eventSystem->activeSelf()) << "taps on the menu must not reach the game";
    // The menu opened during the click, so one more frame has to draw it before B has a rectangle
    // to look up.
    harness.RunFrames(1);
    GuiClick(Drawn(menu, ItemType::Button, "B").rect);
    EXPECT_EQ(menu.pressed, std::vector<std::string>{"B"});
    menu.SwitchDebugWindow(false);
    EXPECT_TRUE(eventSystem->activeSelf());
}

TEST_F(DebugMenuTest, TextTypedIntoAFieldReachesItsButtonsHandler) {
    auto& menu = Build();
    menu.SwitchDebugWindow(true);
    harness.RunFrames(2);
    // The click gives the field the keyboard focus; without it the characters queued next would go
    // nowhere.
    GuiClick(Drawn(menu, ItemType::InputField, "name").rect);
    // The characters wait in ImGui's input queue until a frame takes them, hence the frames that
    // follow. Multi-byte characters and a digit are mixed to check that UTF-8 comes through whole.
    ImGui::GetIO().AddInputCharactersUTF8("リス7");
    harness.RunFrames(2);
    EXPECT_EQ(menu.textValues["name"], "リス7") << "the text survives between frames";
    GuiClick(Drawn(menu, ItemType::Button, "name").rect);
    EXPECT_EQ(menu.received, std::vector<std::string>{"リス7"});
}

// The handler's exception has to pass through the drawing code without leaving ImGui in the middle
// of a window. The frames run after the click would show such a broken state.
TEST_F(DebugMenuTest, AFailingItemClosesTheMenuAndTheFrameLoopReportsIt) {
    auto& menu = Build();
    menu.SwitchDebugWindow(true);
    harness.RunFrames(2);
    // Copied by value, since the rectangle is still needed when the menu draws no more.
    const Engine::Rect fail = Drawn(menu, ItemType::Button, "Fail").rect;
    // Capturing starts before the click because the error is reported in one of the click's own
    // frames.
    Testing::ConsoleCapture console;
    GuiClick(fail);
    EXPECT_FALSE(menu.isOpened());
    EXPECT_TRUE(eventSystem->activeSelf());
    EXPECT_TRUE(console.Contains("debug item failed"));
    harness.RunFrames(2);  // the GUI goes on drawing
    EXPECT_FALSE(menu.isOpened());
}

// Type and name are compared in order, so adding, moving or renaming an item in either menu means
// changing this list. Labels and row breaks have no name of their own here.
TEST_F(DebugMenuTest, TheDefaultAndBattleMenusDeclareTheirItemsInOrder) {
    auto& menu = Build<Client::Framework::Debugging::GameSceneDebugMenu>();
    std::vector<std::pair<ItemType, std::string>> items;
    for (const auto& item : menu.items()) items.emplace_back(item.type, item.name);
    const std::vector<std::pair<ItemType, std::string>> expected = {
        {ItemType::Label, ""}, {ItemType::Button, "Close"}, {ItemType::Button, "FPS表示"},
        {ItemType::Line, ""},  {ItemType::Label, ""},       {ItemType::Button, "Win"},
    };
    EXPECT_EQ(items, expected);
    // The switch is static and outlives the menu, so its value is kept here and put back at the
    // end. The check is for a change, not for a fixed value.
    const bool shown = DebugMenuBase::SHOW_FPS;
    menu.SwitchDebugWindow(true);
    harness.RunFrames(2);
    GuiClick(Drawn(menu, ItemType::Button, "FPS表示").rect);
    EXPECT_EQ(DebugMenuBase::SHOW_FPS, !shown);
    EXPECT_FALSE(menu.isOpened());
    DebugMenuBase::SHOW_FPS = shown;
}

TEST_F(DebugMenuTest, TheStatisticsLineShowsMemoryAndFrameRateEveryHalfSecond) {
    auto& menu = Build();
    EXPECT_EQ(menu.StatisticsText(), "Mem: 0.00MB\nFPS: 0.0 fps");
    // Just over one half-second period, so the figures have been refreshed at least once. Before
    // that the line reads zeros, as checked above.
    harness.RunSeconds(0.6f);
    EXPECT_NEAR(menu.fps, 60.0f, 0.5f);
    EXPECT_GT(menu.allocMem, 0.0f);
    const std::string text = menu.StatisticsText();
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(text.rfind("Mem: ", 0), 0u);
    EXPECT_NE(text.find("MB\nFPS: 60.0 fps"), std::string::npos) << text;
}

class ReleaseDebugMenuTest : public DebugMenuTest {
protected:
    // Runs after the base constructor and before any Build(), so the menu starts with the flag
    // already off. The base destructor turns it on again.
    ReleaseDebugMenuTest() { Engine::Application::SetDevelopmentBuild(false); }
};

TEST_F(ReleaseDebugMenuTest, ARelaseBuildDeclaresAndDrawsNothingAndTheCornerStaysTheGames) {
    auto& menu = Build();
    EXPECT_FALSE(menu.isInitialized());
    EXPECT_TRUE(menu.items().empty());
    GuiClick(40, 30);
    EXPECT_FALSE(menu.isOpened());
    EXPECT_TRUE(eventSystem->activeSelf());
    EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse) << "no GUI window under the corner";
    // A window switched on by hand draws nothing either.
    const Engine::Color before = harness.Pixel(500, 700);
    // The window is made active directly, past the menu that would normally do it. The pixel in
    // the middle of the screen must stay as it was, so drawing itself has to check the build.
    DebugLogWindow::Instance().SetActive(true);
    harness.RunFrames(2);
    EXPECT_EQ(harness.Pixel(500, 700), before);
}

class DebugLogWindowTest : public DebugMenuTest {};

TEST_F(DebugLogWindowTest, KeepsTheLast35LinesOldestFirst) {
    auto& window = DebugLogWindow::Instance();
    // 36 lines are one more than the window keeps, the smallest number that shows the oldest being
    // dropped.
    for (int i = 1; i <= 36; ++i) Logger::Log("line " + std::to_string(i));
    ASSERT_EQ(window.lines().size(), 35u);
    EXPECT_EQ(window.lines().front(), "line 2") << "the 36th line drops the first";
    EXPECT_EQ(window.lines().back(), "line 36");
    EXPECT_EQ(window.Text().substr(0, 7), "line 2\n");
}

TEST_F(DebugLogWindowTest, ShownItCoversTheScreenAndItsXHidesIt) {
    auto& window = DebugLogWindow::Instance();
    Logger::Log("BootScene");
    harness.RunFrames(2);
    const Engine::Color before = harness.Pixel(500, 1000);
    window.SetActive(true);
    harness.RunFrames(2);
    // The pixel is compared with one taken before the window was shown, so the test does not
    // depend on the window's colour.
    EXPECT_NE(harness.Pixel(500, 1000), before) << "the window is drawn";
    // The X: at 90 % of the width and 3 % of the height, 6 % of the width wide.
    GuiClick(0.9f * 1000 + 30, 0.03f * 1400 + 30);
    EXPECT_FALSE(window.activeSelf());
    // Hiding takes effect in the picture only once another frame has been drawn.
    harness.RunFrames(1);
    EXPECT_EQ(harness.Pixel(500, 1000), before);
}

} // namespace
