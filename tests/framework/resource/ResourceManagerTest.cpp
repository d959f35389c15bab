// Loading one path per frame into the cache, the loaded callback's timing, lookups.
#include "framework/resource/ResourceManager.h"

#include "engine/resource/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Client::Framework::Resource::ResourceManager;

// Checks a manager that loads queued paths into a cache, the first inside the Load call and the
// rest one per frame. progress() counts the paths still waiting, and ResourcesLoaded calls back
// once none are left. Lookups then tell apart a loaded path, a failed one and one never requested.
// The fixture writes three small text files under a temporary resource root.
class ResourceManagerTest : public Testing::EngineTest {
protected:
    ResourceManagerTest() {
        Engine::Resources::SetRoot(assets.path());
        std::filesystem::create_directories(assets / "Texts");
        // Each file contains its own name, so the text read back shows which file was loaded.
        for (const char* name : {"A", "B", "C"}) std::ofstream(assets / "Texts" / (std::string(name) + ".txt")) << name;
    }
    Testing::TempDir assets;
    ResourceManager& manager = ResourceManager::Instance();
};

TEST_F(ResourceManagerTest, LoadsOnePathPerFrameAndTheFirstAtOnce) {
    Testing::ConsoleCapture console;
    manager.LoadTextAssets({"Texts/A", "Texts/B", "Texts/C"});
    EXPECT_TRUE(manager.IsGet("Texts/A"));
    EXPECT_FALSE(manager.IsGet("Texts/B"));
    // Three paths were queued and A was loaded inside the call, which leaves 2.
    EXPECT_EQ(manager.progress(), 2);
    int loadedAtFrame = -1, frame = 0;
    // The callback copies the value of frame at the moment it runs, so frame is raised before each
    // RunFrames.
    manager.ResourcesLoaded([&] { loadedAtFrame = frame; });
    frame = 1;
    RunFrames(1);
    EXPECT_TRUE(manager.IsGet("Texts/B"));
    EXPECT_FALSE(manager.IsGet("Texts/C"));
    frame = 2;
    RunFrames(1);
    EXPECT_TRUE(manager.IsGet("Texts/C"));
    EXPECT_EQ(manager.progress(), 0);
    frame = 3;
    RunFrames(1);
    // C arrives in frame 2. The callback may come in that same frame or in the next one, and both
    // are accepted.
    EXPECT_GE(loadedAtFrame, 2);
    EXPECT_LE(loadedAtFrame, 3);
    EXPECT_EQ(manager.Get<Engine::TextAsset>("Texts/C")->text(), "C");
    EXPECT_TRUE(console.Contains("[Texts/A] is loaded"));
}

TEST_F(ResourceManagerTest, ASinglePathThenLoadedCallsBackInsideTheCall) {
    bool called = false;
    manager.LoadTextAssets({"Texts/A"});
    manager.ResourcesLoaded([&] { called = true; });
    EXPECT_TRUE(called);
    // An empty list queues nothing, so progress stays at 0.
    manager.LoadTextAssets({});
    EXPECT_EQ(manager.progress(), 0);
}

TEST_F(ResourceManagerTest, MissingResourcesAndLookups) {
    Testing::ConsoleCapture console;
    manager.LoadTextAssets({"Texts/Missing"});
    EXPECT_TRUE(console.Contains("[Texts/Missing] is FAILED"));
    // IsGet tells that the path has been dealt with, not that there is a resource behind it.
    EXPECT_TRUE(manager.IsGet("Texts/Missing"));
    console.Clear();
    EXPECT_EQ(manager.Get<Engine::TextAsset>("Texts/Missing"), nullptr);
    EXPECT_TRUE(console.lines().empty());  // a failed load reads as empty, silently

    EXPECT_EQ(manager.Get<Engine::TextAsset>("Never/Asked"), nullptr);
    EXPECT_TRUE(console.Contains("[Never/Asked] is no loaded."));

    console.Clear();
    manager.LoadSpriteSheets({"Sprites/Nothing"});
    // A sheet without sprites is still reported as loaded, unlike the missing text asset above,
    // which is reported as FAILED.
    EXPECT_TRUE(console.Contains("[Sprites/Nothing] is loaded"));
    console.Clear();
    EXPECT_EQ(manager.GetSprite("Sprites/Nothing", "x"), nullptr);
    EXPECT_FALSE(manager.IsGetSprite("Sprites/Nothing", "x"));
    EXPECT_TRUE(console.lines().empty());
    // A sheet that was never requested gives two messages: the general one for the path and one
    // for the sprite sheet.
    EXPECT_EQ(manager.GetSprite("Sprites/NeverLoaded", "x"), nullptr);
    EXPECT_TRUE(console.Contains("[Sprites/NeverLoaded] is no loaded."));
    EXPECT_TRUE(console.Contains("SpriteSheet [Sprites/NeverLoaded] Not Found"));
}

TEST_F(ResourceManagerTest, AskingForAnotherKindIsAnError) {
    manager.LoadTextAssets({"Texts/A"});
    Testing::ConsoleCapture console;
    // The cached entry is a TextAsset, so asking for an AudioClip gives null and, unlike a failed
    // load, leaves something in the log.
    EXPECT_EQ(manager.Get<Engine::AudioClip>("Texts/A"), nullptr);
    EXPECT_FALSE(console.lines().empty());
}

} // namespace
