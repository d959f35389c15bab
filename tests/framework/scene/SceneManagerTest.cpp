// The scene manager and the colour fade: the two-call scene change, fade lengths, calls
// that overlap a running fade, missing transitions, a second manager, and the drawn cover.
#include "framework/scene/SceneManager.h"

#include "engine/camera/Camera.h"
#include "engine/core/Screen.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "framework/scene/SceneTransitions/ColorFadeTransition.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Client::Framework::Scene::ColorFadeTransition;
using Client::Framework::Scene::SceneManager;
using Step = SceneManager::Step;

// Checks the two-call scene change: Load fades the cover to opaque and then loads the target
// scene, and a later FadeIn clears the cover again. The first fixture drives the manager with
// fixed frame lengths and reads its step, its transition map and the cover's alpha. Scene builders
// note their names in loadedScenes, which shows when and how often a load took place. The last
// fixture renders real frames and checks the cover by pixel colour.
constexpr const char* kCover = SceneManager::DefaultTransitionName;
// An exact binary fraction: a 0.5 s fade is exactly four frames.
constexpr float kFrame = 0.125f;

// Scenes built so far, in order; the builders capture nothing, so they outlive any test.
std::vector<std::string> loadedScenes;

// The list is global, so it is emptied for each test before the builders are registered with the
// current world.
void RegisterScenes() {
    loadedScenes.clear();
    for (const char* name : {"MainScene", "Other"})
        Engine::World::Current().RegisterScene(name, [name](Engine::World&) { loadedScenes.push_back(name); });
}

class SceneManagerTest : public Testing::EngineTest {
protected:
    // The scenes have to be registered with the world before a test can ask for them through Load.
    SceneManagerTest() : manager(SceneManager::Instance()) {
        RegisterScenes();
        manager.Initialize();
    }

    // Finds the child by name on every call. This also works while the cover is inactive, which
    // the tests need to read its alpha after a finished fade-in.
    ColorFadeTransition& cover() { return *manager.gameObject().Find(kCover)->GetComponent<ColorFadeTransition>(); }
    bool coverActive() { return cover().gameObject().activeSelf(); }
    // Advances n frames of 0.125 s each; four of them make 0.5 s.
    void Frames(int n) { RunFrames(n, kFrame); }
    // Frames until the manager is idle again (bounded, so a stuck fade fails rather than hangs).
    int FramesUntilIdle() {
        // Returns 0 if the manager is idle already and 100 if it never gets there, so comparing
        // with an expected count also catches a stuck fade.
        int frames = 0;
        while (manager.step != Step::Idle && frames < 100) {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    SceneManager& manager;
};

TEST_F(SceneManagerTest, InitializeMakesAClearActiveCoverUnderTheManager) {
    EXPECT_EQ(manager.gameObject().name(), "SceneManager");
    EXPECT_TRUE(coverActive());
    EXPECT_EQ(cover().fadeAlpha, 0.0f);
    ASSERT_NE(cover().colorTexture, nullptr);
    EXPECT_EQ(cover().colorTexture->width(), 32);
    // The cover exists as a child, but the map is filled only when a transition is first looked up
    // by name.
    EXPECT_TRUE(manager.transitions.empty());
    EXPECT_EQ(manager.step, Step::Idle);
}

TEST_F(SceneManagerTest, BootLoadFadesToBlackLoadsUnderCoverThenFadeInClears) {
    Testing::ConsoleCapture console;
    EXPECT_FALSE(manager.IsFading());
    // Only starts the fade-out. The scene is loaded by the frame that completes it, when the
    // picture is fully covered.
    manager.Load("MainScene", 0.5f, kCover);
    EXPECT_EQ(manager.step, Step::FadeOut);
    EXPECT_TRUE(manager.IsFading());

    Frames(3);
    // Three frames are 0.375 s of 0.5 s, which gives an alpha of 0.75.
    EXPECT_FLOAT_EQ(cover().fadeAlpha, 0.75f);
    EXPECT_TRUE(loadedScenes.empty());
    EXPECT_TRUE(manager.IsFading());

    Frames(1);  // the frame that reaches the end loads the scene
    EXPECT_EQ(cover().fadeAlpha, 1.0f);
    EXPECT_EQ(loadedScenes, std::vector<std::string>{"MainScene"});
    EXPECT_EQ(manager.step, Step::Idle);

    // Load never uncovers the scene by itself; the manager is idle with an opaque cover until
    // FadeIn is called.
    Frames(3);  // the new scene waits covered
    EXPECT_TRUE(coverActive());
    EXPECT_EQ(cover().fadeAlpha, 1.0f);
    EXPECT_FALSE(manager.IsFading());
    EXPECT_EQ(loadedScenes.size(), 1u);

    manager.FadeIn(0.5f, kCover);
    // This line is logged only when a fade-out came before; the next test checks that it is absent
    // otherwise.
    EXPECT_TRUE(console.Contains("FadeIn:True"));
    EXPECT_TRUE(manager.IsFading());
    Frames(2);
    // Fading in runs from 1 to 0: 0.25 s of 0.5 s leaves 0.5.
    EXPECT_FLOAT_EQ(cover().fadeAlpha, 0.5f);
    Frames(2);
    EXPECT_EQ(cover().fadeAlpha, 0.0f);
    EXPECT_FALSE(coverActive());
    EXPECT_EQ(manager.step, Step::Idle);
    // When the fade-in ends, the manager forgets both the transition and the target scene, so
    // nothing is left over for the next change.
    EXPECT_EQ(manager.currentTransition.get(), nullptr);
    EXPECT_EQ(manager.targetSceneName, "");
    EXPECT_FALSE(manager.IsFading());
}

TEST_F(SceneManagerTest, FadeInWithoutFadeOutLogsNothingAndFadesFromBlack) {
    // Initialize leaves the cover active, so it is switched off here to show that FadeIn switches
    // it on again.
    cover().gameObject().SetActive(false);
    Testing::ConsoleCapture console;
    manager.FadeIn(0.5f, kCover);
    EXPECT_FALSE(console.Contains("FadeIn:"));
    EXPECT_TRUE(coverActive());
    Frames(1);
    // The alpha was 0 before the call, yet the fade starts from 1: after 0.125 s of 0.5 s it is
    // 0.75.
    EXPECT_FLOAT_EQ(cover().fadeAlpha, 0.75f);
    Frames(3);
    EXPECT_EQ(cover().fadeAlpha, 0.0f);
    EXPECT_FALSE(coverActive());
}

// One case for a full change. The lengths are in seconds, and the frame counts are those expected
// at kFrame.
struct FadeLengths {
    const char* what;
    float fadeOut, fadeIn;
    int fadeOutFrames, fadeInFrames;
};

// Joins the manager fixture with the parameter, so that TEST_P bodies can use both manager and
// GetParam().
class FadeLengthTest : public SceneManagerTest, public ::testing::WithParamInterface<FadeLengths> {};

// The result becomes part of the test's name, so what may hold only letters, digits and
// underscores and must be unique.
std::string CaseName(const ::testing::TestParamInfo<FadeLengths>& param) { return param.param.what; }

TEST_P(FadeLengthTest, EachFadeTakesItsLength) {
    const FadeLengths& c = GetParam();
    manager.Load("MainScene", c.fadeOut, kCover);
    // The count includes the frame that completes the fade, because the loop stops only after that
    // frame has set the step to Idle.
    EXPECT_EQ(FramesUntilIdle(), c.fadeOutFrames);
    EXPECT_EQ(cover().fadeAlpha, 1.0f);  // the end value is drawn, never 0/0
    EXPECT_EQ(loadedScenes, std::vector<std::string>{"MainScene"});
    manager.FadeIn(c.fadeIn, kCover);
    EXPECT_EQ(FramesUntilIdle(), c.fadeInFrames);
    EXPECT_EQ(cover().fadeAlpha, 0.0f);
    EXPECT_FALSE(coverActive());
}

// 0.5 s at 0.125 s a frame takes 4 frames, and a length of 0 still needs one update to finish. A
// negative length takes the one used before: after 0.25 the fade-in of -1 also takes 2 frames.
// With nothing used before, it counts as 0 and takes 1 frame.
INSTANTIATE_TEST_SUITE_P(Lengths, FadeLengthTest,
                         ::testing::Values(FadeLengths{"Default", 0.5f, 0.5f, 4, 4},
                                           FadeLengths{"ZeroEndsOnFirstUpdate", 0.0f, 0.0f, 1, 1},
                                           FadeLengths{"NegativeReusesPrevious", 0.25f, -1.0f, 2, 2},
                                           FadeLengths{"NegativeFirstIsZero", -1.0f, 0.5f, 1, 4}),
                         CaseName);

TEST_F(SceneManagerTest, SecondLoadDuringFadeOutLoadsAtOnceAndAgainAtTheEnd) {
    manager.Load("MainScene", 0.5f, kCover);
    Frames(2);
    // Replaces the target while the first fade is half done, so MainScene is never loaded.
    manager.Load("Other", 0.5f, kCover);
    EXPECT_EQ(manager.step, Step::FadeOut);
    Frames(1);
    EXPECT_EQ(loadedScenes, std::vector<std::string>{"Other"});
    EXPECT_FLOAT_EQ(cover().fadeAlpha, 0.75f);  // the running fade-out went on
    Frames(1);
    // The running fade-out still loads its target when it ends. That is now Other, so the scene is
    // built a second time.
    EXPECT_EQ(loadedScenes, (std::vector<std::string>{"Other", "Other"}));
    EXPECT_EQ(manager.step, Step::Idle);
}

TEST_F(SceneManagerTest, LoadDuringFadeInReversesTheCover) {
    manager.Load("MainScene", 0.5f, kCover);
    Frames(4);
    manager.FadeIn(0.5f, kCover);
    Frames(2);
    ASSERT_FLOAT_EQ(cover().fadeAlpha, 0.5f);
    // Called with the cover half clear, in the middle of a fade-in.
    manager.Load("Other", 1.0f, kCover);
    EXPECT_EQ(manager.step, Step::FadeOut);
    Frames(1);
    // The new fade-out starts from 0 and not from the 0.5 on screen: 0.125 s of 1 s gives 0.125.
    // The cover therefore jumps lighter before it darkens.
    EXPECT_FLOAT_EQ(cover().fadeAlpha, 0.125f);
    // Together with the frame above this makes 8 frames, the full second.
    Frames(7);
    EXPECT_EQ(cover().fadeAlpha, 1.0f);
    EXPECT_EQ(loadedScenes, (std::vector<std::string>{"MainScene", "Other"}));
}

TEST_F(SceneManagerTest, FadeInDuringFadeOutAbandonsTheLoad) {
    manager.Load("Other", 0.5f, kCover);
    Frames(2);
    manager.FadeIn(0.5f, kCover);
    // The fade-in runs its whole 0.5 s from black, although the cover had only reached half.
    EXPECT_EQ(FramesUntilIdle(), 4);
    // The scene load belongs to the end of the fade-out, which never comes, and the target name is
    // cleared at the end of the fade-in.
    EXPECT_TRUE(loadedScenes.empty());
    EXPECT_EQ(manager.targetSceneName, "");
}

TEST_F(SceneManagerTest, AMissingTransitionLogsAssertsAndThrowsWithoutChangingStep) {
    Testing::ConsoleCapture console;
    EXPECT_THROW(manager.Load("Other", 0.5f, "Wipe"), std::runtime_error);
    EXPECT_TRUE(console.Contains("[Wipe]がありません"));
    ASSERT_FALSE(console.lines().empty());
    EXPECT_EQ(console.lines().back().first, Engine::LogLevel::Error);
    EXPECT_NE(console.lines().back().second.find("Assert Failed!!"), std::string::npos);
    EXPECT_EQ(manager.step, Step::Idle);
    EXPECT_EQ(manager.targetSceneName, "Other");  // set before the lookup
    // A name without a child object leaves no entry, in contrast to the child without a transition
    // in the next test.
    EXPECT_FALSE(manager.transitions.contains("Wipe"));

    // The failed call does not block the manager; the next valid Load starts normally.
    manager.Load("MainScene", 0.5f, kCover);
    EXPECT_THROW(manager.FadeIn(0.5f, "Wipe"), std::runtime_error);
    // The lookup fails before the step is changed, so the fade-out already running goes on.
    EXPECT_EQ(manager.step, Step::FadeOut);
}

TEST_F(SceneManagerTest, AChildWithoutTransitionIsStoredAsNoneAndTheCallFails) {
    Engine::GameObject& plain = Engine::World::Current().CreateObject("Plain");
    // Transitions are searched among the manager's children, so the object must be parented to be
    // found at all.
    plain.SetParent(&manager.gameObject());
    Testing::ConsoleCapture console;
    EXPECT_THROW(manager.FadeOut(0.5f, "Plain"), std::runtime_error);
    EXPECT_TRUE(console.Contains("SceneTransition [Plain] is NOT FOUND"));
    ASSERT_TRUE(manager.transitions.contains("Plain"));
    // The empty result is kept in the map under the name, and the call still throws because there
    // is nothing to run.
    EXPECT_EQ(manager.transitions["Plain"].get(), nullptr);
    EXPECT_EQ(manager.step, Step::Idle);
}

TEST_F(SceneManagerTest, ASecondManagerInALaterSceneRemovesItself) {
    Engine::World& world = Engine::World::Current();
    SceneManager* second = nullptr;
    // The builder writes to a local of this test, so it may run only while the test body is
    // active.
    world.RegisterScene("WithManager", [&second](Engine::World& w) {
        second = &w.CreateObject("SceneManager").AddComponent<SceneManager>();
    });
    // With a length of 0 the first frame completes the fade and loads the scene.
    manager.Load("WithManager", 0.0f, kCover);
    Frames(1);
    ASSERT_NE(second, nullptr);
    // The object is taken now because second no longer points to a living component once the
    // duplicate has removed itself.
    Engine::GameObject& placed = second->gameObject();
    Frames(1);
    // Only the component goes; its game object stays in the scene.
    EXPECT_EQ(placed.GetComponent<SceneManager>(), nullptr);
    EXPECT_EQ(&SceneManager::Instance(), &manager);
    EXPECT_EQ(world.FindObjectsOfType<SceneManager>().size(), 1u);
    // The first manager lives in the persistent scene, which is how it outlasts the load.
    EXPECT_EQ(manager.gameObject().scene(), &world.persistentScene());
    world.RegisterScene("WithManager", [](Engine::World&) {});  // the builder held a local
}

// The cover through the real loop and GUI pass: it darkens the picture, then leaves it be.
class ColorFadeDrawingTest : public Testing::EngineTest {
protected:
    ColorFadeDrawingTest() {
        // The loaded scene brings its own camera, since the one added below belongs to the scene
        // that gets replaced.
        Engine::World::Current().RegisterScene("MainScene", [](Engine::World& world) { AddCamera(world); });
        AddCamera(harness.world());
        SceneManager::Instance().Initialize();
    }
    // The background is pure red, so the red channel of a pixel tells directly how much of the
    // picture the cover lets through.
    static void AddCamera(Engine::World& world) {
        auto& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.AddComponent<Engine::Camera>().backgroundColor = {1, 0, 0, 1};
    }
    // Stops after 100 frames at the latest, so a stuck fade ends in failed pixel checks and not in
    // an endless loop.
    void RunUntilIdle() {
        for (int i = 0; i < 100 && SceneManager::Instance().step != Step::Idle; ++i) harness.RunFrames(1);
    }
    Engine::Color Centre() const { return harness.Pixel(Engine::Screen::width() / 2, Engine::Screen::height() / 2); }
    // Read next to the centre to show that the cover reaches the edge of the screen as well.
    Engine::Color Corner() const { return harness.Pixel(1, 1); }

    Engine::Harness harness;
};

TEST_F(ColorFadeDrawingTest, TheCoverIsBlackWhenOpaqueAndLeavesThePictureWhenClear) {
    harness.RunFrames(1);
    EXPECT_GT(Centre().r, 0.95f);  // a clear cover draws nothing

    SceneManager::Instance().Load("MainScene", 0.5f, kCover);
    harness.RunSeconds(0.25f);
    // After 0.25 s of 0.5 s the black cover has an alpha of about 0.5, which leaves half of the
    // red.
    EXPECT_NEAR(Centre().r, 0.5f, 0.1f);  // half-way: half dark
    RunUntilIdle();
    // By now the new scene with its red camera is loaded, but the cover stays opaque until FadeIn.
    for (const Engine::Color pixel : {Centre(), Corner()}) {
        EXPECT_LT(pixel.r, 0.02f);
        EXPECT_LT(pixel.g, 0.02f);
        EXPECT_LT(pixel.b, 0.02f);
    }

    SceneManager::Instance().FadeIn(0.5f, kCover);
    RunUntilIdle();
    // Draws once more after the fade has ended, so the pixels read are those of a picture without
    // the cover.
    harness.RunFrames(1);
    EXPECT_GT(Centre().r, 0.95f);
    EXPECT_GT(Corner().r, 0.95f);
    EXPECT_LT(Centre().g, 0.05f);
}

} // namespace
