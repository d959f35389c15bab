// A herd of eight on the field with its labels on, played through the real controls: the
// panels keep apart and on the screen, the nearer pet's panel is drawn in front, and the
// hunger bars show by colour which pet is about to leave.
#include "game/scene/MainSceneFixture.h"
#include "game/view/CatParamView.h"
#include "game/view/CatView.h"

#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Client::Game::View::CatParamView;

class HerdPanelsTest : public Testing::MainSceneTest {
protected:
    struct Shown {
        CatParamView* view;
        Engine::Rect rect;
        float depth;
    };

    // The panels on the screen now, each with what its shown group covers.
    std::vector<Shown> Panels(bool names) {
        std::vector<Shown> panels;
        for (CatActor* cat : Herd()) {
            CatParamView* view = cat->catView()->catParam.get();
            if (!view) continue;
            Engine::GameObject* group = names ? view->nameObject.get() : view->paramObject.get();
            if (!group || !group->activeInHierarchy()) continue;
            panels.push_back({view, group->GetComponent<Engine::RectTransform>()->screenRect(), view->Wanted()->depth});
        }
        return panels;
    }

    void ExpectApartInFrontAndInside(bool names, const std::string& when) {
        const std::vector<Shown> panels = Panels(names);
        ASSERT_EQ(panels.size(), 8u) << when;
        const Engine::Rect screen = Engine::RectTransform::FrameOf(*Object("ParamRoot")).ToScreen();
        for (std::size_t i = 0; i < panels.size(); ++i) {
            const Engine::Rect& a = panels[i].rect;
            EXPECT_TRUE(a.x >= screen.x - 0.01f && a.y >= screen.y - 0.01f && a.x + a.width <= screen.x + screen.width + 0.01f &&
                        a.y + a.height <= screen.y + screen.height + 0.01f)
                << when << ": panel " << i << " at " << a.x << ", " << a.y;
            for (std::size_t j = i + 1; j < panels.size(); ++j) {
                const Engine::Rect& b = panels[j].rect;
                const bool overlap = a.x < b.x + b.width - 0.01f && b.x < a.x + a.width - 0.01f && a.y < b.y + b.height - 0.01f &&
                                     b.y < a.y + a.height - 0.01f;
                EXPECT_FALSE(overlap) << when << ": panels " << i << " and " << j;
                const auto& nearer = panels[i].depth < panels[j].depth ? panels[i] : panels[j];
                const auto& farther = &nearer == &panels[i] ? panels[j] : panels[i];
                if (nearer.depth < farther.depth) {
                    EXPECT_GT(nearer.view->gameObject().siblingIndex(), farther.view->gameObject().siblingIndex())
                        << when << ": the nearer pet's panel is drawn later";
                }
            }
        }
    }
};

TEST_F(HerdPanelsTest, EightPanelsKeepApartOnTheScreenWithTheNearestInFront) {
    for (std::int32_t id = 0; id < 8; ++id) StorePet(id, 900000 + 10000 * id, 8000000 - 900000 * id, 0);
    Start();
    CloseMessage();

    Click("ParamToggle");
    harness.RunSeconds(1.5f);
    for (int look = 0; look < 6; ++look) {
        ExpectApartInFrontAndInside(false, "gauges, look " + std::to_string(look));
        harness.RunSeconds(0.5f);
    }

    Click("NameToggle");
    CloseMessage();
    harness.RunSeconds(1.0f);
    for (int look = 0; look < 4; ++look) {
        ExpectApartInFrontAndInside(true, "names, look " + std::to_string(look));
        harness.RunSeconds(0.5f);
    }
}

// Drawn as the player sees it: which of green, amber and red a bar's pixel is closest to.
const char* Shade(Engine::Color pixel) {
    if (pixel.g >= pixel.r) return "green";
    return pixel.g > 0.5f * pixel.r ? "amber" : "red";
}

TEST_F(HerdPanelsTest, TheHungerBarTurnsAmberBelowThirtyAndRedBelowFifteenPercent) {
    struct Case { std::int32_t hungry; const char* shade; };
    const std::vector<Case> cases{{9000000, "green"}, {5000000, "green"}, {2500000, "amber"},
                                  {2000000, "amber"}, {1200000, "red"},   {700000, "red"}};
    for (std::size_t id = 0; id < cases.size(); ++id) StorePet(static_cast<std::int32_t>(id), 900000, cases[id].hungry, 0);
    Start();
    CloseMessage();
    Click("ParamToggle");
    harness.RunSeconds(1.0f);
    const Engine::FrameSnapshot frame = harness.Snapshot();
    for (std::size_t id = 0; id < cases.size(); ++id) {
        CatActor* cat = Client::Game::Actor::ObjectManager::Instance().GetActorByModelId(static_cast<std::int32_t>(id));
        ASSERT_NE(cat, nullptr);
        const CatParamView* view = cat->catView()->catParam.get();
        // The middle of the bar's filled part; the panels do not cover each other.
        const Engine::Rect bar = view->hungryGuageSprite->screenRect();
        const Engine::Color pixel =
            frame.Pixel(static_cast<int>(bar.x + bar.width / 2), static_cast<int>(bar.y + bar.height / 2));
        EXPECT_STREQ(Shade(pixel), cases[id].shade)
            << view->hungryText->text() << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
    }
}

} // namespace
