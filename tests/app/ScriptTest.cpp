// Script lines: every action's form, the lines that are refused with their place, the clock
// kept inside the game's time range as the script plays, taps placed as screenshots count,
// and the scene dump's rectangles.
#include "mimbleton/SceneDump.h"
#include "mimbleton/Script.h"
#include "mimbleton/ScriptPlayer.h"
#include "game/scene/KeyBindings.h"

#include "engine/ads/AdUnits.h"
#include "engine/camera/Camera.h"
#include "engine/core/Clock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <SDL_keycode.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <utility>

namespace {

using App::ParseScript;
using App::ScriptAction;

// The text has 13 lines. The comment and the blank line give no step, so 11 steps come out,
// numbered from 0 in the order written because their times never go down.
TEST(ScriptTest, EveryActionReadsItsArguments) {
    auto script = ParseScript("# comment\n"
                              "at 0 click MessageDialog/OkButton\n"
                              "at 0.5 tap 320 100\n"
                              "at 1 key back\n"
                              "at 1 type 名無しの ポチ\n"
                              "\n"
                              "at 2 pause\nat 3 resume\nat 4 advance-clock 86400\n"
                              "at 5 screenshot out/shot.png\nat 5 dump out/tree.json\nat 6 tap-pet 3\nat 7 quit\n",
                              "story.txt");
    // ASSERT stops the test here, since the lines below index into steps and would read past its
    // end if some were missing.
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.steps.size(), 11u);
    EXPECT_EQ(script.steps[0].action, ScriptAction::Click);
    EXPECT_EQ(script.steps[0].text, "MessageDialog/OkButton");
    EXPECT_EQ(script.steps[1].x, 320);
    EXPECT_EQ(script.steps[1].y, 100);
    EXPECT_EQ(script.steps[2].action, ScriptAction::Key);
    // The word "back" gives the same key code as "escape", so a script can name the key either
    // way.
    EXPECT_EQ(script.steps[2].key, SDLK_ESCAPE);
    // The argument of type runs to the end of the line, so the space inside the name is part of
    // the text and does not split it.
    EXPECT_EQ(script.steps[3].text, "名無しの ポチ");
    // The seconds of advance-clock are held in x, the field that also holds a tap's X.
    EXPECT_EQ(script.steps[6].x, 86400);
    EXPECT_EQ(script.steps[9].petId, 3);
    EXPECT_EQ(script.steps[10].action, ScriptAction::Quit);
    EXPECT_EQ(script.steps[10].line, 13);
}

TEST(ScriptTest, KeyTakesEveryKeyTheGameBinds) {
    // The loop walks the game's own binding table, so a binding added there is tested without an
    // edit here, and fails if the script parser does not know its name.
    for (auto* binding = Client::Game::Scene::KeyBindingsBegin(); binding != Client::Game::Scene::KeyBindingsEnd(); ++binding) {
        auto script = ParseScript("at 1 key " + std::string(binding->name) + "\n", "s");
        ASSERT_TRUE(script.ok()) << binding->name << ": " << script.error;
        EXPECT_EQ(script.steps[0].key, binding->key) << binding->name;
    }
    // The space key is asked for by name as well, so the check holds whatever the table contains.
    auto space = ParseScript("at 1 key space\n", "s");
    ASSERT_TRUE(space.ok());
    EXPECT_EQ(space.steps[0].key, SDLK_SPACE);
}

TEST(ScriptTest, StepsRunInTimeOrderAndKeepTheOrderOfEqualTimes) {
    // The quit written first moves to index 2 because its time is 2. The two type lines share time
    // 1 and must stay in written order, so the sort by time has to be a stable one; otherwise
    // typed text could come out shuffled.
    auto script = ParseScript("at 2 quit\nat 1 type a\nat 1 type b\n", "s");
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(script.steps[0].text, "a");
    EXPECT_EQ(script.steps[1].text, "b");
    EXPECT_EQ(script.steps[2].action, ScriptAction::Quit);
}

TEST(ScriptTest, BadLinesAreRefusedNamingTheFileAndLine) {
    // The text in says is looked for anywhere in the error, so a case gives only the part that
    // tells its refusal from the others.
    struct Case { const char* line; const char* says; };
    const Case cases[] = {
        {"click A", "expected 'at SECONDS ACTION'"},
        {"at -1 quit", "expected 'at SECONDS ACTION'"},
        {"at soon quit", "expected 'at SECONDS ACTION'"},
        {"at 1 jump", "unknown action 'jump'"},
        {"at 1 click", "click needs"},
        {"at 1 tap 10", "tap needs X and Y"},
        {"at 1 key f13", "key takes one of space, n, g, t, w, m, tab, return"},
        {"at 1 key", "key takes one of space"},
        {"at 1 quit now", "quit takes no arguments"},
        {"at 1 advance-clock -5", "advance-clock needs"},
        {"at 1 tap-pet cat", "tap-pet needs a pet id"},
        {"at 1 screenshot", "screenshot needs a file"},
        // Every number must fit the game's time range (unsigned 32-bit Unix seconds) or
        // the canvas, so that nothing overflows later.
        {"at 1 advance-clock 1e300", "advance-clock needs"},
        {"at 1 advance-clock 4294967296", "advance-clock needs"},
        {"at 1 advance-clock inf", "advance-clock needs"},
        {"at 1 advance-clock nan", "advance-clock needs"},
        // No step lies beyond a day of game time, which headless plays in minutes.
        {"at 1e300 quit", "at most 86400 seconds"},
        {"at 86400.5 quit", "at most 86400 seconds (a day of game time)"},
        {"at 100000 quit", "at most 86400 seconds"},
        {"at 4294967295 quit", "at most 86400 seconds"},
        {"at 1 tap 1e300 10", "tap needs X from 0 to 640"},
        {"at 1 tap -1 10", "tap needs X from 0 to 640"},
        {"at 1 tap 10 1136.5", "Y from 0 to 1136"},
        {"at 1 tap-pet -1", "tap-pet needs a pet id from 0"},
        {"at 1 tap-pet 99999999999", "tap-pet needs a pet id from 0"},
    };
    for (const Case& c : cases) {
        auto script = ParseScript(std::string("at 0 pause\n") + c.line + "\n", "story.txt");
        EXPECT_FALSE(script.ok()) << c.line;
        EXPECT_NE(script.error.find("story.txt:2: "), std::string::npos) << script.error;
        EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
        EXPECT_TRUE(script.steps.empty());
    }
}

// Both ends of each range belong to it. X 640 and Y 1136 pass here while Y 1136.5 is refused
// above, and 86400 passes while 86400.5 does not. 2147483647 is the largest signed 32-bit number,
// and 4294967295 is one below the first clock value refused. The first five lines share time 0 and
// keep their order, so index 3 is the second tap-pet.
TEST(ScriptTest, TheEdgesOfEveryRangeAreAccepted) {
    auto script = ParseScript("at 0 tap 0 0\nat 0 tap 640 1136\nat 0 tap-pet 0\nat 0 tap-pet 2147483647\n"
                              "at 0 advance-clock 4294967295\nat 86400 quit\n",
                              "s");
    ASSERT_TRUE(script.ok()) << script.error;
    EXPECT_EQ(script.steps[3].petId, 2147483647);
    // The comparison needs x to hold the value exactly. A 32-bit float would round 4294967295 up
    // to 4294967296 and fail here.
    EXPECT_EQ(script.steps[4].x, 4294967295.0);
    EXPECT_EQ(script.steps[5].at, 86400.0);
}

// Only a small regular file is read: a FIFO would wait for a writer, a device would never end.
TEST(ScriptTest, WhatIsNotASmallRegularFileIsRefusedByName) {
    Testing::TempDir dir;
    // The mode lets the owner read and write the pipe, so a refusal comes from its kind and not
    // from its permissions.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    // The stream is a temporary, closed at the end of the statement, so its text is on file before
    // the next line changes the size.
    std::ofstream(dir / "huge.txt") << "at 1 quit\n";
    // The file is stretched to one byte over the limit: 4 * 1024 * 1024 + 1 = 4194305. It begins
    // with a valid line, so the size has to be what refuses it.
    std::filesystem::resize_file(dir / "huge.txt", 4 * 1024 * 1024 + 1);
    struct Case { std::filesystem::path file; const char* says; };
    const Case cases[] = {
        {dir.path(), "is a folder, not a file"},
        {dir / "missing.txt", "could not read"},
        {dir / "fifo.txt", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir / "huge.txt", "is 4194305 bytes, more than the 4194304 bytes allowed"},
    };
    // The error must hold the path in single quotes as well as the reason, so that whoever passed
    // several files can tell which one was refused.
    for (const Case& c : cases) {
        auto script = App::LoadScript(c.file.string());
        EXPECT_FALSE(script.ok()) << c.file;
        EXPECT_NE(script.error.find("'" + c.file.string() + "'"), std::string::npos) << script.error;
        EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
    }
}

// At run time the clock stops at the game's last second, wherever --now put it.
class ScriptClockTest : public Testing::EngineTest {
protected:
    // Parses the text and plays it for three frames, which is enough for callers whose steps are
    // all at time 0. A later step needs a longer run of its own, as the text field test does. A
    // failed ASSERT returns only from this helper, and the calling test goes on.
    void Play(const std::string& text) {
        auto script = ParseScript(text, "s");
        ASSERT_TRUE(script.ok()) << script.error;
        App::ScriptPlayer player(harness.runtime(), script.steps, {});
        harness.runtime().loop().AddSystem(player);
        harness.RunFrames(3);
        // The player is a local that the loop was given as a system, so it is taken out again
        // before it goes out of scope.
        harness.runtime().loop().RemoveSystem(player);
    }
    Engine::Harness harness;
};

TEST_F(ScriptClockTest, AdvanceClockStopsAtTheEndOfTheGamesTime) {
    Testing::ConsoleCapture console;
    // The clock stands 100 seconds before the last second of unsigned 32-bit time. Adding
    // 4294967295 would give 8589934490, so the step must stop at 4294967295 and say so on the
    // console with the line of the script.
    Engine::Clock::Main().Freeze(4294967295 - 100);
    Play("at 0 advance-clock 4294967295\n");
    EXPECT_EQ(Engine::Clock::Main().UnixSeconds(), 4294967295);
    EXPECT_TRUE(console.Contains("line 1: advance-clock stops at"));

    // With room left before the end, the whole day is added and nothing is cut off.
    Engine::Clock::Main().Freeze(kStartTime);
    Play("at 0 advance-clock 86400\n");
    EXPECT_EQ(Engine::Clock::Main().UnixSeconds(), kStartTime + 86400);
}

TEST(ScriptTest, KeyNamesTheKeysAFieldIsEditedWith) {
    // Here "back" and "escape" must both give SDLK_ESCAPE; the other names each have a key of
    // their own.
    const std::pair<const char*, SDL_Keycode> keys[] = {{"backspace", SDLK_BACKSPACE}, {"return", SDLK_RETURN},
                                                        {"escape", SDLK_ESCAPE},       {"left", SDLK_LEFT},
                                                        {"right", SDLK_RIGHT},         {"back", SDLK_ESCAPE}};
    for (const auto& [name, key] : keys) {
        auto script = ParseScript(std::string("at 1 key ") + name + "\n", "s");
        ASSERT_TRUE(script.ok()) << name << ": " << script.error;
        EXPECT_EQ(script.steps[0].action, ScriptAction::Key) << name;
        EXPECT_EQ(script.steps[0].key, key) << name;
    }
}

// The expected text follows the caret. The key right leaves it after くるみ, typing makes くるみちゃ, left
// moves it between ち and ゃ, and backspace removes ち, which leaves くるみゃ. Each of these characters
// takes three bytes in UTF-8, so a caret that moved by bytes would break the text. The return key
// then ends the editing.
TEST_F(ScriptClockTest, KeysEditAFieldAsAPlayerDoes) {
    harness.world().CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
    auto& canvas = harness.world().CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::RectTransform>();
    auto& box = harness.world().CreateObject("InputField");
    box.SetParent(&canvas, false);
    box.AddComponent<Engine::RectTransform>().SetSizeDelta({400, 60});
    box.AddComponent<Engine::Image>();
    auto& field = box.AddComponent<Engine::InputField>();
    field.SetText("くるみ");
    // The click comes first because the keys and the typed text go to the field that has the
    // focus. The steps lie 0.1 seconds apart, so they are handled one after another.
    auto script = ParseScript("at 0 click InputField\nat 0.1 key right\nat 0.2 type ちゃ\nat 0.3 key left\n"
                              "at 0.4 key backspace\nat 0.5 key return\n",
                              "s");
    ASSERT_TRUE(script.ok()) << script.error;
    App::ScriptPlayer player(harness.runtime(), script.steps, {});
    harness.runtime().loop().AddSystem(player);
    // The last step is at 0.5 seconds, and 0.7 leaves time for it to take effect. The three frames
    // of Play would be too few for this script.
    harness.RunSeconds(0.7f);
    harness.runtime().loop().RemoveSystem(player);
    EXPECT_EQ(field.text(), "くるみゃ");
    EXPECT_FALSE(field.isFocused());
}

TEST(ScriptTest, CloseAdTakesNoArguments) {
    auto script = ParseScript("at 3 close-ad\n", "s");
    ASSERT_TRUE(script.ok()) << script.error;
    EXPECT_EQ(script.steps[0].action, ScriptAction::CloseAd);
    // The error begins with the name given to the parser and the line, here "s" and 1.
    EXPECT_NE(ParseScript("at 3 close-ad now\n", "s").error.find("s:1: close-ad takes no arguments"), std::string::npos);
}

TEST_F(ScriptClockTest, CloseAdClosesTheAdvertOnTheScreenAndSaysWhenThereIsNone) {
    Testing::ConsoleCapture console;
    // No advert has been shown yet, so the step can only report that, with its line number, and
    // the script goes on.
    Play("at 0 close-ad\n");
    EXPECT_TRUE(console.Contains("line 1: no advert on the screen to close"));

    Engine::Ads::MobileAds::SetEnvironment({"", 1.0, 0.0, 60.0});
    // The listener holds this counter by reference, so it is declared before the advert and
    // outlives it.
    std::atomic<int> closed{0};
    Engine::Ads::InterstitialAd ad("");
    ad.OnAdClosed.AddListener([&closed] { ++closed; });
    ad.LoadAd(Engine::Ads::AdRequest::Builder().Build());
    harness.RunFrames(2);
    // Show needs a loaded advert. If two frames were not enough to load it, the test ends here and
    // not with a misleading failure further down.
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    ASSERT_TRUE(Engine::Ads::MobileAds::adShowing());
    // The first Play left its "no advert" message in the capture. Without clearing it, the check
    // below would find that old line and fail.
    console.Clear();
    Play("at 0 close-ad\n");
    EXPECT_FALSE(Engine::Ads::MobileAds::adShowing());
    EXPECT_FALSE(console.Contains("no advert"));
    Engine::Ads::MobileAds::Shutdown();  // raises what was queued
    // Exactly one call is expected, so a close event that is lost and one that is raised twice
    // both fail.
    EXPECT_EQ(closed, 1);
}

// A canvas with a button at each of two corners, and a sprite seen by a flat camera whose
// world units are screen pixels.
class ScriptLayoutTest : public ScriptClockTest {
protected:
    // Corner parents its buttons to canvas, so the canvas has to exist before the two calls.
    ScriptLayoutTest() {
        Engine::World& world = harness.world();
        world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::RectTransform>();
        // Anchors count upwards from the bottom left, so {0, 1} is the top left corner and an
        // offset of -30 means 30 pixels down. The button covers 20 to 120 across and 30 to 80
        // down.
        top = &Corner("TopButton", {0, 1}, {20, -30}, {100, 50});
        // {1, 0} is the bottom right corner. The right edge is 640 - 10 = 630 and the left 630 -
        // 80 = 550; the bottom edge is 1136 - 40 = 1096 down and the top 1096 - 60 = 1036.
        bottom = &Corner("BottomButton", {1, 0}, {-10, 40}, {80, 60});

        Engine::GameObject& eye = world.CreateObject("Camera");
        eye.SetTag("MainCamera");
        // The sprite lies at z 0, ten units from the camera and so beyond the near clip plane at
        // 1.
        eye.transform().SetLocalPosition({0, 0, -10});
        auto& camera = eye.AddComponent<Engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 568;  // half the screen's 1136 pixels: a unit a pixel
        camera.nearClipPlane = 1;
        sprite = &world.CreateObject("Acorn");
        sprite->transform().SetLocalPosition({100, 200, 0});
        sprite->AddComponent<Engine::SpriteRenderer>().SetSprite(std::make_shared<Engine::Sprite>(
            "acorn", Engine::Texture::Solid(64, 32, Engine::Color::White()), Engine::Rect{0, 0, 64, 32}));
    }

    // A button anchored and pivoted at a corner of the canvas (fractions from bottom-left).
    Engine::GameObject& Corner(const std::string& name, Engine::Vector2 corner, Engine::Vector2 offset,
                               Engine::Vector2 size) {
        Engine::GameObject& object = harness.world().CreateObject(name);
        object.SetParent(canvas, false);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        // With both anchors on one point, the button does not stretch with its parent and the size
        // delta is its whole size. The pivot at the same corner makes the offset the distance
        // between the canvas's corner and the button's own.
        rect.SetAnchorMin(corner);
        rect.SetAnchorMax(corner);
        rect.SetPivot(corner);
        rect.SetAnchoredPosition(offset);
        rect.SetSizeDelta(size);
        object.AddComponent<Engine::Image>();
        // Each click adds the button's name to the list, so a test sees which button was hit and
        // also how many times.
        object.AddComponent<Engine::Button>().onClick.AddListener([this, &object] { clicked.push_back(object.name()); });
        return object;
    }

    // Gives null for an element that is listed without a rectangle. A path that is not listed at
    // all also fails the test; otherwise a misspelt path would pass every check that expects null.
    nlohmann::json RectOf(const nlohmann::json& dump, const std::string& path) {
        for (const auto& entry : dump)
            if (entry["path"] == path) return entry.contains("rect") ? entry["rect"] : nlohmann::json();
        ADD_FAILURE() << "no " << path << " in the dump";
        return {};
    }

    Engine::GameObject* canvas;
    Engine::GameObject* top;
    Engine::GameObject* bottom;
    Engine::GameObject* sprite;
    std::vector<std::string> clicked;
};

// Script points count from the top left of the canvas, as the pixels of a screenshot do.
TEST_F(ScriptLayoutTest, TapCountsFromTheTopLeftAsScreenshotsDo) {
    struct Case { const char* line; const char* hits; };
    // The first two taps hit the buttons' centres: (20 + 120) / 2 = 70 and (30 + 80) / 2 = 55,
    // then 590 and 1066 in the same way. The third is the first one mirrored, 1136 - 55 = 1081,
    // and must hit nothing. Y counted from the wrong end would turn both results round.
    const Case cases[] = {
        {"at 0 tap 70 55\n", "TopButton"},       // 20..120 across, 30..80 down
        {"at 0 tap 590 1066\n", "BottomButton"}, // 550..630 across, 1036..1096 down
        {"at 0 tap 70 1081\n", ""},              // the top button's place, counted from the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one fixture, so the clicks of the case before are dropped first.
        clicked.clear();
        Play(c.line);
        harness.RunFrames(2);
        // The whole list is compared, so a second click from the same tap would fail too.
        EXPECT_EQ(clicked, (std::string(c.hits).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hits}));
    }
}

TEST_F(ScriptLayoutTest, TheDumpGivesWhatIsDrawnItsRectangleInCanvasPixelsFromTheTopLeft) {
    // At half scale the 80 by 60 button becomes 40 by 30. Its pivot stays at 630 across and 1096
    // down, so the left edge is 630 - 40 = 590 and the top 1096 - 30 = 1066.
    bottom->transform().SetLocalScale({0.5f, 0.5f, 1});  // scaled about its pivot, the bottom-right corner
    Testing::TempDir dir;
    const auto file = dir / "tree.json";
    Play("at 0 dump " + file.string() + "\n");
    std::ifstream in(file);
    const auto dump = nlohmann::json::parse(in);
    // A rectangle is written as left, top, width and height, with the top counted downwards. The
    // sprite's below starts at 320 + 100 - 32 = 388 and 568 - 200 - 16 = 352, its centre less half
    // its size.
    EXPECT_EQ(RectOf(dump, "Canvas"), nlohmann::json::parse("[0, 0, 640, 1136]"));
    EXPECT_EQ(RectOf(dump, "Canvas/TopButton"), nlohmann::json::parse("[20, 30, 100, 50]"));
    EXPECT_EQ(RectOf(dump, "Canvas/BottomButton"), nlohmann::json::parse("[590, 1066, 40, 30]"));
    // The sprite's centre is 100 right of and 200 above the screen's middle (320, 568).
    EXPECT_EQ(RectOf(dump, "Acorn"), nlohmann::json::parse("[388, 352, 64, 32]"));
    // Nothing on the screen: no rectangle.
    EXPECT_TRUE(RectOf(dump, "EventSystem").is_null());
    EXPECT_TRUE(RectOf(dump, "Camera").is_null());

    // What is not drawn has none: an inactive element, a transparent sprite.
    top->SetActive(false);
    sprite->GetComponent<Engine::SpriteRenderer>()->SetColor({1, 1, 1, 0});
    // This dump is made directly, without a script. The hidden objects must still be listed in it,
    // only without a rectangle, since RectOf fails for a path it cannot find.
    const auto hidden = nlohmann::json::parse(App::DumpScene(harness.world()));
    EXPECT_TRUE(RectOf(hidden, "Canvas/TopButton").is_null());
    EXPECT_TRUE(RectOf(hidden, "Acorn").is_null());
    // The button that was not hidden keeps its rectangle, so the nulls above come from hiding and
    // not from a dump that has lost them all.
    EXPECT_FALSE(RectOf(hidden, "Canvas/BottomButton").is_null());
}

} // namespace
