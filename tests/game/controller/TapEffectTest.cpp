// The tap effect in the real main scene: it shows at every new touch, hides itself when
// its clip ends, is reused instead of made again, and never takes a tap from a control.
#include "game/controller/TapEffectManager.h"
#include "game/scene/MainSceneFixture.h"
#include "game/scene/build/Templates.h"

#include "framework/resource/ResourceManager.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using Client::Game::Controller::TapEffectManager;
using Engine::Vector2;

class TapEffectTest : public Testing::MainSceneTest {
protected:
    TapEffectTest() { StorePet(0, 1'200'000, 9'000'000, 0); }

    // Starts the scene and closes its welcome-back message; that click made the first
    // effect, which has hidden itself again when this returns.
    void Begin() {
        Start();
        CloseMessage();
        harness.RunSeconds(0.5f);
    }

    TapEffectManager& Manager() { return *harness.world().FindObjectOfType<TapEffectManager>(); }
    // The effects made so far, and those showing now.
    std::vector<Engine::GameObject*> Effects() {
        std::vector<Engine::GameObject*> effects;
        for (const auto& effect : Manager().touchEffectList)
            if (effect) effects.push_back(&effect->gameObject());
        return effects;
    }
    int Showing() {
        auto effects = Effects();
        return static_cast<int>(std::count_if(effects.begin(), effects.end(), [](auto* e) { return e->activeSelf(); }));
    }
    static Vector2 Centre(const Engine::GameObject& effect) {
        const Engine::Rect rect = effect.GetComponent<Engine::RectTransform>()->screenRect();
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    // Pixels of the area around a point that differ between two captures of it.
    int Changed(const std::vector<Engine::Color>& before, Vector2 at) {
        int changed = 0, i = 0;
        const Engine::FrameSnapshot frame = harness.Snapshot();
        for (int dy = -24; dy <= 24; dy += 2)
            for (int dx = -24; dx <= 24; dx += 2, ++i)
                if (frame.Pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy) != before[i]) ++changed;
        return changed;
    }
    std::vector<Engine::Color> Area(Vector2 at) {
        std::vector<Engine::Color> pixels;
        const Engine::FrameSnapshot frame = harness.Snapshot();
        for (int dy = -24; dy <= 24; dy += 2)
            for (int dx = -24; dx <= 24; dx += 2)
                pixels.push_back(frame.Pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy));
        return pixels;
    }
};

// Field points of the small screen (320 x 568, origin bottom-left), clear of the controls.
constexpr Vector2 kField{100, 300};
constexpr Vector2 kOtherField{230, 380};

TEST_F(TapEffectTest, ATapOnTheFieldShowsTheEffectAtTheTouchUntilItsClipHidesIt) {
    Start();
    EXPECT_TRUE(Effects().empty()) << "nothing before the first touch";
    CloseMessage();
    harness.RunSeconds(0.5f);
    ASSERT_EQ(Effects().size(), 1u);
    Engine::GameObject& effect = *Effects()[0];
    EXPECT_FALSE(effect.activeSelf());
    const auto before = Area(kField);
    harness.Tap(kField);
    ASSERT_EQ(Effects().size(), 1u) << "the hidden one is reused";
    EXPECT_TRUE(effect.activeSelf());
    EXPECT_EQ(effect.parent(), &Manager().gameObject());
    const Vector2 centre = Centre(effect);
    EXPECT_NEAR(centre.x, kField.x, 1.0f);
    EXPECT_NEAR(centre.y, kField.y, 1.0f);
    harness.RunSeconds(0.1f);
    EXPECT_GT(Changed(before, kField), 20) << "the ring is drawn at the touch";
    harness.RunSeconds(0.4f);
    EXPECT_FALSE(effect.activeSelf()) << "the clip hides the effect at its end";
}

TEST_F(TapEffectTest, EffectsAreReusedOnceHiddenAndOnlyTheMostSeenAtOnceAreMade) {
    Begin();
    harness.Tap(kField);
    Engine::GameObject* first = Effects().at(0);
    harness.Tap(kOtherField);  // the first still shows: a second one
    ASSERT_EQ(Effects().size(), 2u);
    EXPECT_EQ(Showing(), 2);
    EXPECT_NEAR(Centre(*Effects()[1]).x, kOtherField.x, 1.0f);
    harness.RunSeconds(0.5f);
    EXPECT_EQ(Showing(), 0);
    harness.Tap(kOtherField);
    EXPECT_EQ(Effects().size(), 2u);
    EXPECT_TRUE(first->activeSelf()) << "the first hidden effect is taken again";
    EXPECT_NEAR(Centre(*first).x, kOtherField.x, 1.0f);

    // A long run of taps, a fifth of a second apart, makes no new object after the first few.
    harness.RunSeconds(0.5f);
    std::set<Engine::GameObject*> seen;
    for (int i = 0; i < 30; ++i) {
        harness.Tap(i % 2 ? kField : kOtherField);
        harness.RunSeconds(0.2f);
        for (auto* effect : Effects()) seen.insert(effect);
    }
    EXPECT_EQ(Effects().size(), 2u) << "0.4 s clips, a tap every 0.23 s: at most two at once";
    EXPECT_EQ(seen.size(), Effects().size());
}

TEST_F(TapEffectTest, AHeldTouchShowsOneEffectAndNoMore) {
    Begin();
    harness.input().MouseDown(0, kField);
    harness.RunFrames(2);
    EXPECT_EQ(Showing(), 1);
    harness.RunSeconds(1.0f);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Showing(), 0) << "held past the clip: hidden, and not shown again";
    harness.input().MouseUp(0, kField);
    harness.RunFrames(1);
    EXPECT_EQ(Showing(), 0) << "nor when the touch ends";
}

TEST_F(TapEffectTest, AControlUnderTheEffectStillTakesTheTap) {
    Begin();
    ASSERT_FALSE(Shown("Footer/EatedCount"));
    Click("Footer/NameToggle", 0.1f);
    EXPECT_EQ(Showing(), 1) << "the effect shows over the button";
    EXPECT_TRUE(Shown("Footer/EatedCount")) << "the button was clicked through it";
}

// The manager alone on a canvas, with an orthographic UI camera set: the touch goes into
// that camera's world and back, and lands where it was made.
class TapEffectCameraTest : public Testing::EngineTest {
protected:
    TapEffectCameraTest() {
        Client::Game::Scene::Build::RegisterTemplates();
        Client::Framework::Resource::ResourceManager::Instance().LoadTemplates(
            {Client::Game::Scene::Build::kTapEffectTemplate});
        auto& eye = harness.world().CreateObject("UICamera").AddComponent<Engine::Camera>();
        eye.orthographic = true;
        eye.orthographicSize = 568;
        eye.gameObject().transform().SetLocalPosition({40, -25, -100});
        Engine::GameObject& canvas = harness.world().CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::RectTransform>();
        Engine::GameObject& root = harness.world().CreateObject("TapEffectManager");
        root.SetParent(&canvas, false);
        root.AddComponent<Engine::RectTransform>();
        manager = &root.AddComponent<TapEffectManager>();
        manager->effectTemplateName = Client::Game::Scene::Build::kTapEffectTemplate;
        manager->uiCamera = eye.RefTo<Engine::Camera>();
    }

    Engine::Harness harness;
    TapEffectManager* manager = nullptr;
};

TEST_F(TapEffectCameraTest, ThroughAnOrthographicUiCameraTheEffectLandsAtTheTouch) {
    harness.Tap({150, 420});
    ASSERT_EQ(manager->touchEffectList.size(), 1u);
    const Engine::Rect rect =
        manager->touchEffectList[0]->gameObject().GetComponent<Engine::RectTransform>()->screenRect();
    EXPECT_NEAR(rect.x + rect.width / 2, 150, 0.5f);
    EXPECT_NEAR(rect.y + rect.height / 2, 420, 0.5f);
}

} // namespace
