// The main scene's debug menu and log window at the phone's size: opened from the corner
// over the game, the game's controls ignored while it is open, the log window with the
// scene's Logger lines, and SaveClear starting the game afresh.
#include "framework/debug/DebugLogWindow.h"
#include "framework/debug/MainSceneDebug.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GrowthTimeModel.h"
#include "game/model/IdListModel.h"
#include "game/scene/build/BootSceneBuilder.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "framework/data/Heap.h"

#include "engine/core/Clock.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include "GuiPointer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using Client::Framework::Debugging::DebugLogWindow;
using Client::Framework::Debugging::DebugMenuBase;
using Client::Framework::Debugging::MainSceneDebug;

class MainSceneDebugTest : public Testing::EngineTest {
protected:
    MainSceneDebugTest() {
        PlayerPrefsEx::Reset();
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
    }

    static Engine::DisplayOptions PhoneScreen() {
        Engine::DisplayOptions options;
        options.width = 640;
        options.height = 1136;
        return options;
    }

    // A pet a player came back to: the scene greets with a message, closed here.
    void StartWithPet() {
        // The growth time is set to the present, so the pet has no time away to catch up on when
        // the scene loads.
        const std::int64_t now = Engine::Clock::Main().UnixSeconds();
        // All three records use id 0 and must be saved before LoadScene(): the pet, its growth
        // time and the list that names it. Without them the scene starts as a new game, as the
        // last two tests show.
        Client::Game::Model::CharactorParamModel(0, "もも", 9'000'000, 1'200'000, 0, 0).Save();
        Client::Game::Model::GrowthTimeModel(0, now).Save();
        Client::Game::Model::IdListModel::Load().AddId(0);
        harness.world().LoadScene("MainScene");
        harness.RunSeconds(1.0f);
        // Until the message is closed it stands over the controls the tests use. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(harness.Click("MessageDialog/OkButton"));
        harness.RunSeconds(0.6f);
    }

    // No list at all and an empty list both mean that nothing was thrown.
    static bool AcornThrown() {
        using Client::Game::Actor::ObjectManager;
        const auto* acorns = ObjectManager::Instance().GetActorList(ObjectManager::ActorType::Food);
        return acorns && !acorns->empty();
    }

    // Looked up at each call, so no reference outlives a change of scene. The main scene must be
    // loaded, since the result is dereferenced without a check.
    MainSceneDebug& Menu() { return *harness.world().FindObjectOfType<MainSceneDebug>(); }

    void GuiClick(float x, float y) { Testing::GuiClick(harness, x, y); }
    // Clicks what the menu last drew, so a frame must have run since it opened. It returns after
    // the first match, so the loop does not go on over a list that the click's frames may have
    // changed.
    void GuiClickItem(const std::string& name) {
        for (const auto& item : Menu().drawnItems())
            if (item.type == DebugMenuBase::ItemType::Button && item.name == name)
                return GuiClick(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2);
        ADD_FAILURE() << "no button " << name;
    }

    // Writes a picture where MIMBLETON_DEBUG_SHOTS says (for looking at them), else in the
    // test's own folder; either way the capture must succeed.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("MIMBLETON_DEBUG_SHOTS");
        const std::filesystem::path file = folder ? std::filesystem::path(folder) / name : shots / name;
        ASSERT_TRUE(harness.Capture(file));
    }

    Testing::TempDir shots;
    Engine::Harness harness{PhoneScreen()};
};

TEST_F(MainSceneDebugTest, TheCornerOpensTheMenuOverTheGameWhichIgnoresItsControlsMeanwhile) {
    StartWithPet();
    // Taken at the middle of the 640 by 1136 screen, which the panel covers once it is open.
    const Engine::Color field = harness.Pixel(320, 568);
    GuiClick(50, 30);
    ASSERT_TRUE(Menu().isOpened());
    harness.RunFrames(1);
    EXPECT_NE(harness.Pixel(320, 568), field) << "the panel covers the field";
    Shot("debug-menu.png");
    const std::int32_t eaten = PlayerPrefsEx::GetInt("total_eat_count", 0);
    // The result is left unchecked because either answer is fine here. What counts is that no
    // acorn appears and the eaten count stays the same.
    harness.Click("EatButton");  // under the panel: the game's UI is off
    harness.RunSeconds(0.5f);
    EXPECT_FALSE(AcornThrown());
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), eaten);

    GuiClickItem("Close");
    EXPECT_FALSE(Menu().isOpened());
    // The same click must now succeed, which shows that the earlier one failed because of the open
    // menu and not because of the button.
    ASSERT_TRUE(harness.Click("EatButton"));
    harness.RunFrames(2);
    EXPECT_TRUE(AcornThrown()) << "the game's UI is back";
}

TEST_F(MainSceneDebugTest, DebugLogShowsTheScenesLoggerLinesInTheLogWindow) {
    StartWithPet();
    GuiClick(50, 30);
    harness.RunFrames(1);
    GuiClickItem("DebugLog");
    DebugLogWindow& window = DebugLogWindow::Instance();
    EXPECT_TRUE(window.activeSelf());
    bool startUp = false;
    // A match at position 0 means the line begins with this text; what follows it, the name of the
    // scene, is left open.
    for (const auto& line : window.lines()) startUp = startUp || line.rfind("nextScene:", 0) == 0;
    EXPECT_TRUE(startUp) << "the start-up state's line reached the window";
    harness.RunFrames(1);
    Shot("debug-log.png");
    // The window is drawn over the menu; its X hides it, and the menu shows again.
    const float side = 0.06f * 640;
    // The X is a square of 38.4 pixels, so its centre is at 595.2 and 53.28. GuiPointer() cuts
    // these to 595 and 53, still well inside.
    GuiClick(0.9f * 640 + side / 2, 0.03f * 1136 + side / 2);
    EXPECT_FALSE(window.activeSelf());
    EXPECT_TRUE(Menu().isOpened());
}

TEST_F(MainSceneDebugTest, SaveClearEmptiesTheStoreAtOnceAndTheSceneStartsAsANewGame) {
    StartWithPet();
    // A value that only the heap holds, to show that SaveClear empties memory as well as the
    // store.
    Client::Framework::Dao::Heap::Instance().Set("master", 1);
    GuiClick(50, 30);
    harness.RunFrames(1);
    GuiClickItem("SaveClear");
    EXPECT_FALSE(Menu().isOpened());
    // Checked before any more time passes, because the restarted scene soon saves values of its
    // own. No pending changes means that the clearing itself has been written too.
    EXPECT_TRUE(Engine::PlayerPrefs::Store().entries().empty());
    EXPECT_EQ(Engine::PlayerPrefs::Store().pendingChanges(), 0u) << "written through at once";
    EXPECT_FALSE(Client::Framework::Dao::Heap::Instance().HasKey("master"));
    // Gives the scene time to load again and make its first pet. The size is then asserted, since
    // reading the first entry of an empty herd would be undefined.
    harness.RunSeconds(2.5f);
    auto herd = Client::Game::Actor::ObjectManager::Instance().GetCharaList();
    ASSERT_EQ(herd.size(), 1u) << "a new game's first pet";
    EXPECT_EQ(herd[0]->ParamModel()->name, "名無しのリス");
}

TEST_F(MainSceneDebugTest, EachScenesLogWindowTakesThatScenesLoggerLines) {
    // The constructor registers only the main scene; this test needs both, because the boot scene
    // moves on to the other by itself.
    harness.world().RegisterScene("BootScene", Client::Game::Scene::Build::BuildBootScene);
    harness.world().LoadScene("BootScene");
    harness.RunFrames(2);
    const auto& boot = DebugLogWindow::Instance().lines();
    EXPECT_NE(std::find(boot.begin(), boot.end(), "BootScene"), boot.end());
    harness.RunSeconds(3.0f);  // on to the main scene, whose window starts empty
    ASSERT_NE(harness.world().FindObjectOfType<MainSceneDebug>(), nullptr);
    // Asked for again through Instance() instead of reusing the earlier reference, because the new
    // scene brings its own window.
    const auto& main = DebugLogWindow::Instance().lines();
    EXPECT_EQ(std::find(main.begin(), main.end(), "BootScene"), main.end());
    // The start-up goes to the tutorial because no pet was saved: this test does not call
    // StartWithPet().
    EXPECT_NE(std::find(main.begin(), main.end(), "nextScene:Tutorial"), main.end());
}

} // namespace
