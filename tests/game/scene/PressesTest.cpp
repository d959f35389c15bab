// Where the player's presses go while the main screen shows a dialog: the footer and the
// music toggle under the dim keep working, and a press on a button or on a dialog's panel is
// the UI's alone, never the pet's that stands behind it.
#include "MainSceneFixture.h"
#include "support/RunUntil.h"

#include "game/controller/state/FSMManager.h"
#include "game/view/CatParamView.h"
#include "game/view/CatView.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"

namespace {

using Client::Game::Actor::ObjectManager;
using Testing::MainSceneTest;

constexpr const char* kTutorialFirst = "リスがお腹がすかせているみたい。餌をあげてみましょう！";
constexpr const char* kNameTip = "リスをタップすると名前を変更できるよ！";

bool InState(Client::Game::Actor::CatActor& cat, const char* name) {
    return cat.state && cat.state == Client::Game::Controller::State::FSMManager::Instance().GetState(name);
}

class PressesTest : public MainSceneTest {
protected:
    // Stands the pet, idle and staying so, with the middle of its body under the control, at
    // `height` of the control's height from its bottom (the middle by default): a press there
    // on the control also lands on the pet.
    void StandPetBehind(CatActor& cat, const std::string& control, float height = 0.5f) {
        Engine::GameObject* object = Object(control);
        ASSERT_NE(object, nullptr) << control;
        StandPetBehind(cat, *object, height);
    }
    void StandPetBehind(CatActor& cat, Engine::GameObject& object, float height = 0.5f) {
        const Engine::Rect area = object.GetComponent<Engine::RectTransform>()->screenRect();
        const Engine::Vector2 middle{area.x + area.width / 2, area.y + area.height * height};
        Engine::Camera* camera = Engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        Engine::Vector3 body;
        for (const auto& child : cat.gameObject().children())
            if (const auto* box = child->GetComponent<Engine::BoxCollider>())
                body = child->transform().TransformPoint(box->center) - cat.gameObject().transform().position();
        const Engine::Ray ray = camera->ScreenPointToRay({middle.x, middle.y, 0});
        const Engine::Vector3 at = ray.GetPoint((body.y - ray.origin.y) / ray.direction.y) - body;
        cat.gameObject().transform().SetLocalPosition({at.x, 0, at.z});
        cat.SetIdleTime(1000);
        cat.SetAnimationEnd(false);
        harness.RunFrames(1);
        auto where = Client::Game::View::PetScreenPoint(cat.ParamModel()->id);
        ASSERT_TRUE(where);
        ASSERT_TRUE(area.Contains(where->x, where->y)) << "the pet is not behind " << object.name();
        ASSERT_TRUE(InState(cat, "CatIdle"));
    }
    // A point across the middle of the control, at `height` of its height from its bottom.
    Engine::Vector2 PointIn(const std::string& control, float height) {
        const Engine::Rect area = Object(control)->GetComponent<Engine::RectTransform>()->screenRect();
        return {area.x + area.width / 2, area.y + area.height * height};
    }
    static int ActiveAcorns() {
        auto* acorns = ObjectManager::Instance().GetActorList(ObjectManager::ActorType::Food);
        int active = 0;
        if (acorns)
            for (const auto& acorn : *acorns) active += acorn->gameObject().activeInHierarchy() ? 1 : 0;
        return active;
    }
    static constexpr float kTitleRow = 0.9f;
};

TEST_F(PressesTest, TheFooterAndTheMusicToggleWorkWhileTheFirstMessageIsOpen) {
    Start();
    ASSERT_EQ(Message(), kTutorialFirst);
    Click("EatButton");
    auto* acorns = ObjectManager::Instance().GetActorList(ObjectManager::ActorType::Food);
    ASSERT_NE(acorns, nullptr) << "the acorn was not thrown";
    EXPECT_EQ(acorns->size(), 1u);

    Click("NameToggle");
    EXPECT_TRUE(Herd()[0]->IsDispName());
    EXPECT_EQ(Message(), kTutorialFirst) << "the renaming tip waits: a message is open";
    EXPECT_EQ(PlayerPrefsEx::GetInt("TutorialName", 0), 0);
    Click("ParamToggle");
    EXPECT_TRUE(Herd()[0]->catView()->IsDispHungry());
    EXPECT_FALSE(Herd()[0]->IsDispName());

    Click("BGMToggle");
    EXPECT_EQ(PlayerPrefsEx::GetInt("BGMMute", 0), 1);
    EXPECT_TRUE(Shown("MessageDialog"));
    EXPECT_EQ(StateName(), "Tutorial");
}

TEST_F(PressesTest, ThePetBehindTheOkButtonNeitherReactsNorOpensItsRenaming) {
    StorePet(0, 1200000, 9000000, 0);
    Start();
    ASSERT_TRUE(Shown("MessageDialog"));
    CatActor& cat = *Herd()[0];
    StandPetBehind(cat, "MessageDialog/OkButton");
    Click("MessageDialog/OkButton", 0.1f);
    EXPECT_FALSE(InState(cat, "CatTouch")) << "the press was the button's";
    harness.RunSeconds(0.6f);

    Click("NameToggle");
    ASSERT_EQ(Message(), kNameTip);
    StandPetBehind(cat, "MessageDialog/OkButton");
    Click("MessageDialog/OkButton");
    EXPECT_FALSE(Shown("MessageDialog"));
    EXPECT_FALSE(Shown("InputTextDialog")) << "the press was the button's";

    TapPet(0);  // away from any control, the pet takes the press
    harness.RunSeconds(0.5f);
    EXPECT_TRUE(Shown("InputTextDialog"));
}

TEST_F(PressesTest, APressOnADialogsPanelIsTheDialogsAndTheDimStillLetsTheFooterThrough) {
    StorePet(0, 1200000, 9000000, 0);
    StorePet(1, 1200000, 9000000, 0);
    Start();
    if (Shown("MessageDialog")) CloseMessage();
    struct Case {
        const char* dialog;
        std::vector<const char*> open;  // the footer's controls that open it, in order
        bool tapPet;                    // then pet 1 is tapped (with names on: its renaming)
        std::vector<const char*> then;  // clicked after that, with the dialog open
        bool namesOn;                   // while the panel is tapped
        const char* closeButton;
    };
    const Case cases[] = {
        {"MessageDialog", {"NameToggle"}, false, {}, true, "OkButton"},  // the renaming tip
        {"InputTextDialog", {}, true, {"NameToggle"}, false, "CancelButton"},
        {"YesNoDialog", {"ParamToggle", "ResetButton"}, false, {}, false, "NoButton"},
    };
    for (const Case& c : cases) {
        for (const char* control : c.open) Click(control);
        if (c.tapPet) {
            TapPet(1);
            harness.RunSeconds(0.6f);
        }
        for (const char* control : c.then) Click(control);
        ASSERT_TRUE(Shown(c.dialog)) << c.dialog;
        CatActor& cat = *Herd()[0];
        ASSERT_EQ(cat.IsDispName(), c.namesOn) << c.dialog;
        // Near the top of the panel, in its title row: the panel itself, no control of it.
        const std::string panel = std::string(c.dialog) + "/Frame";
        ASSERT_TRUE(Testing::RunUntil(harness, [&] { return InState(cat, "CatIdle"); })) << c.dialog;
        StandPetBehind(cat, panel, kTitleRow);
        for (int tap = 0; tap < 5; ++tap) {
            harness.Tap(PointIn(panel, kTitleRow));
            harness.RunFrames(3);
        }
        EXPECT_FALSE(InState(cat, "CatTouch")) << c.dialog;
        if (c.namesOn) {
            EXPECT_FALSE(Shown("InputTextDialog")) << c.dialog;
        }
        EXPECT_TRUE(Shown(c.dialog)) << c.dialog;

        // The dim over the rest of the screen is no panel: the acorn is thrown under it.
        ASSERT_TRUE(Testing::RunUntil(harness, [] { return ActiveAcorns() == 0; }));
        harness.Tap(PointIn("EatButton", 0.5f));
        harness.RunFrames(2);
        EXPECT_EQ(ActiveAcorns(), 1) << c.dialog;

        Click(std::string(c.dialog) + "/" + c.closeButton);
        ASSERT_FALSE(Shown(c.dialog)) << c.dialog;
    }
}

} // namespace

namespace {

// The labels are pictures over the field, not controls: with 8 pets they stand over
// other pets, and a tap there is for the pet under it.
TEST_F(PressesTest, ATapOnAPetsLabelReachesThePetUnderIt) {
    StorePet(0, 1200000, 9000000, 0);
    StorePet(1, 1200000, 9000000, 0);
    PlayerPrefsEx::SetInt("TutorialName", 1);
    Start();
    if (Shown("MessageDialog")) CloseMessage();
    Click("NameToggle");
    harness.RunSeconds(1.0f);
    CatActor& labelled = *Herd()[0];
    CatActor& under = *Herd()[1];
    ASSERT_TRUE(labelled.catView() && labelled.catView()->catParam);
    Engine::GameObject* label = nullptr;
    for (const auto& child : labelled.catView()->catParam->gameObject().children())
        if (child->name() == "Name") label = child.get();
    ASSERT_NE(label, nullptr);
    StandPetBehind(under, *label);
    const Engine::Rect area = label->GetComponent<Engine::RectTransform>()->screenRect();
    harness.Tap({area.x + area.width / 2, area.y + area.height / 2});
    harness.RunSeconds(0.5f);
    EXPECT_TRUE(Shown("InputTextDialog")) << "the pet under the label was renamed";
}

} // namespace
