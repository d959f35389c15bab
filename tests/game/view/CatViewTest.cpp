// A pet's body and its label panel: the label texts and bars, following the pet on the
// screen, the panel made through the pool, the groups switched by their own flags.
#include "game/view/CatParamView.h"
#include "game/view/CatView.h"

#include "engine/camera/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace Client::Game::View;
using Engine::GameObject;
using Testing::ExpectNear;

// A label panel as the template builds it: two groups with their texts and bars.
void BuildPanel(GameObject& root) {
    auto& world = Engine::World::Current();
    root.AddComponent<Engine::RectTransform>().SetSizeDelta({200, 80});
    auto& view = root.AddComponent<CatParamView>();
    // Children join with SetParent's second argument false and get a RectTransform at once. The
    // bars below dereference GetComponent without a check, so the component has to be added here.
    auto child = [&](GameObject& parent, const char* name) -> GameObject& {
        GameObject& object = world.CreateObject(name);
        object.SetParent(&parent, false);
        object.AddComponent<Engine::RectTransform>();
        return object;
    };
    GameObject& names = child(root, "Name");
    GameObject& params = child(root, "Param");
    // The two groups are what the display switches turn on and off. The name and height texts hang
    // under the first, the hunger and stress texts and bars under the second, so hiding a group
    // hides its contents with it.
    view.nameObject = names.ref();
    view.paramObject = params.ref();
    view.nameText = child(names, "NameText").AddComponent<Engine::Text>().RefTo<Engine::Text>();
    // Despite its name, weightText carries the height line: after SetHeight(900000) it reads
    // 身長9.00000cm.
    view.weightText = child(names, "WeightText").AddComponent<Engine::Text>().RefTo<Engine::Text>();
    view.hungryText = child(params, "HungryText").AddComponent<Engine::Text>().RefTo<Engine::Text>();
    view.stressText = child(params, "StressText").AddComponent<Engine::Text>().RefTo<Engine::Text>();
    view.hungryGuageSprite = child(params, "HungryBar").GetComponent<Engine::RectTransform>()->RefTo<Engine::RectTransform>();
    view.stressGuageSprite = child(params, "StressBar").GetComponent<Engine::RectTransform>()->RefTo<Engine::RectTransform>();
}

class CatViewTest : public Testing::EngineTest {
protected:
    CatViewTest() {
        // Registered before the Load below, which asks for the template by the same path.
        Engine::Template::Register("Prefabs/Test/CatParam", BuildPanel);
        auto& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        // The camera stands 3000 back and 500 up. The pets in these tests stand at depths 500 and
        // 900, so 3500 and 3900 ahead of it, inside the far plane of 10000.
        cameraObject.transform().SetLocalPosition({0, 500, -3000});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->farClipPlane = 10000;
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::RectTransform>();

        GameObject& pet = world.CreateObject("Cat");
        // The panel follows this anchor, not the pet's own origin. Its offset of 300 upwards has
        // to match the one the following test adds to its expected point.
        GameObject& anchor = world.CreateObject("ParamPoint");
        anchor.SetParent(&pet, false);
        anchor.transform().SetLocalPosition({0, 300, 0});
        // The body is a sibling of the anchor, so SetScale enlarges the body without pushing the
        // anchor, and the panel with it, away from the pet.
        GameObject& body = world.CreateObject("Scale");
        body.SetParent(&pet, false);
        view = &pet.AddComponent<CatView>();
        view->paramViewTemplate = Engine::Template::Load("Prefabs/Test/CatParam");
        view->paramTransform = anchor.ref();
        view->scaleTransform = body.ref();
    }
    Engine::World& world = Engine::World::Current();
    Engine::Camera* camera;
    GameObject* canvas;
    CatView* view;
};

TEST(CatParamViewTest, HeightTextsHaveFiveDecimals) {
    struct Case { std::int32_t height; const char* text; };
    // Heights are whole numbers of 1/100000 cm, so five decimals lose nothing: 507200 gives
    // 5.07200. Zero and negative values are formatted like the rest, without clamping.
    for (Case c : {Case{500000, "身長5.00000cm"}, Case{0, "身長0.00000cm"}, Case{900000, "身長9.00000cm"},
                   Case{507200, "身長5.07200cm"}, Case{10000000, "身長100.00000cm"}, Case{-100000, "身長-1.00000cm"}}) {
        EXPECT_EQ(CatParamView::HeightText(c.height), c.text) << c.height;
    }
}

TEST(CatParamViewTest, PercentsTruncateAndClamp) {
    struct Case { std::int32_t value; std::int32_t percent; };
    // One percent is 100000 units and the remainder is dropped: 9999999 gives 99, 99999 gives 0.
    // The result stays within 0 to 100, so 10100000 gives 100 rather than 101, and both ends of
    // the int range are covered.
    for (Case c : {Case{7000000, 70}, Case{9999999, 99}, Case{-5, 0}, Case{10100000, 100}, Case{INT_MAX, 100},
                   Case{INT_MIN, 0}, Case{99999, 0}}) {
        EXPECT_EQ(CatParamView::Percent(c.value), c.percent) << c.value;
    }
}

TEST(CatParamViewTest, TheHungerColourTurnsAmberBelowThirtyAndRedBelowFifteen) {
    // One sample from each band serves as the reference, so the test fixes the thresholds and not
    // the exact shades. The three inequalities matter: without them a function returning one
    // colour for everything would pass the loop.
    const Engine::Color green = CatParamView::HungryColor(100), amber = CatParamView::HungryColor(29),
                        red = CatParamView::HungryColor(14);
    EXPECT_NE(green, amber);
    EXPECT_NE(amber, red);
    EXPECT_NE(green, red);
    struct Case { std::int32_t percent; Engine::Color color; };
    for (Case c : {Case{100, green}, Case{30, green}, Case{29, amber}, Case{15, amber}, Case{14, red}, Case{0, red}})
        EXPECT_EQ(CatParamView::HungryColor(c.percent), c.color) << c.percent;
}

TEST_F(CatViewTest, ThePanelIsMadeThroughThePoolAndShowsWhatIsPushed) {
    // Initialize makes the panel under the transform it is given, so it has to come before the
    // setters; catParam is empty until then.
    view->Initialize(&canvas->transform());
    CatParamView* panel = view->catParam.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject().parent(), canvas);
    view->SetName("名無しのリス");
    view->SetHeight(900000);
    view->SetHungry(7000000);
    view->SetStress(0);
    EXPECT_EQ(panel->nameText->text(), "名無しのリス");
    EXPECT_EQ(panel->weightText->text(), "身長9.00000cm");
    EXPECT_EQ(panel->hungryText->text(), "おなか70%");
    EXPECT_EQ(panel->stressText->text(), "ストレス0%");
    // The bar is filled by scaling x with the percentage: 7000000 is 70%, hence 0.7. A stress of 0
    // shrinks its bar to nothing, while y stays at 1.
    ExpectNear(panel->hungryGuageSprite->gameObject().transform().localScale(), {0.7f, 1, 0});
    ExpectNear(panel->stressGuageSprite->gameObject().transform().localScale(), {0, 1, 0});

    // Hiding the names must leave the hunger group's flag alone.
    view->DispName(false);
    EXPECT_FALSE(view->IsDispName());
    EXPECT_TRUE(view->IsDispHungry());
    canvas->SetActive(false);  // the hierarchy does not count, only the group's own flag
    EXPECT_TRUE(view->IsDispHungry());

    view->SetScale(250.0f);
    ExpectNear(view->scaleTransform->transform().localScale(), {250, 250, 250});
}

TEST_F(CatViewTest, ThePanelFollowsItsAnchorOnTheScreenAndStaysWhenTheAnchorGoes) {
    view->Initialize(&canvas->transform());
    // Taken once and used again after the anchor is destroyed, so the panel itself has to outlive
    // its anchor.
    auto* rect = view->catParam->gameObject().GetComponent<Engine::RectTransform>();
    Engine::Rect placed;
    // Moved again after a frame, the panel follows again.
    for (Engine::Vector3 at : {Engine::Vector3{400, 0, 500}, Engine::Vector3{-150, 0, 900}}) {
        // The pet is moved before the frame runs, because the panel only catches up during a
        // frame. For the first position the anchor ends at {400, 300, 500}, and the panel's centre
        // is compared with that point on the screen.
        view->gameObject().transform().SetLocalPosition(at);
        RunFrames(1);
        const Engine::Vector3 expected = camera->WorldToScreenPoint(at + Engine::Vector3{0, 300, 0});
        placed = rect->screenRect();
        ExpectNear(Engine::Vector2{placed.x + placed.width / 2, placed.y + placed.height / 2},
                   Engine::Vector2{expected.x, expected.y}, 0.01f);
    }

    // Destroys only the anchor; the pet and its view go on updating. The panel must keep the last
    // position from the loop, held in placed.
    world.Destroy(*view->paramTransform);
    RunFrames(1);
    const Engine::Rect after = rect->screenRect();
    ExpectNear(after, placed);
}

TEST_F(CatViewTest, WithoutATemplateThereIsNoPanelAndThePushesDoNothing) {
    // Cleared before Initialize, which then has nothing to make a panel from. The setters and
    // IsDispName must cope with the empty catParam.
    view->paramViewTemplate = nullptr;
    Testing::ConsoleCapture console;
    view->Initialize(&canvas->transform());
    EXPECT_FALSE(view->catParam);
    view->SetName("x");
    view->SetHungry(1);
    EXPECT_FALSE(view->IsDispName());
    int touched = 0;
    // Adds one only when the callback receives this very view, so touched also checks the
    // argument. Touch works without a panel.
    view->onTouched = [&](CatView& which) { touched += &which == view; };
    view->OnTouched();
    EXPECT_EQ(touched, 1);
}

} // namespace
