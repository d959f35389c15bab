// A pet's records and the clock: current values, the commits and their bone rules, the
// body scale, and setting the pet up on the field.
#include "game/actor/CatActor.h"

#include "game/controller/state/FSMManager.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthRule.h"
#include "game/view/CatView.h"

#include "engine/core/Clock.h"
#include "engine/scene/World.h"
#include "save/PlayerPrefsEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Client::Game;
using Actor::CatActor;
using Model::CharactorParamModel;
using Model::GameConfig;
using Model::GrowthTimeModel;

// A state with no behaviour of its own, enough for the pet to have something to enter.
class Idle : public Client::Framework::Actor::BaseFSM {};

class CatActorTest : public Testing::EngineTest {
protected:
    CatActorTest() {
        // Commits go to the prefs store, so it is emptied first to keep one test's saves out of
        // the next.
        PlayerPrefsEx::Reset();
        Controller::State::FSMManager::Instance().AddState("CatIdle", std::make_shared<Idle>());
        auto& world = Engine::World::Current();
        root = &world.CreateObject("CharaRoot");
        auto& pet = world.CreateObject("Cat");
        auto& body = world.CreateObject("View");
        auto& scale = world.CreateObject("Scale");
        scale.SetParent(&body, false);
        auto& view = body.AddComponent<View::CatView>();
        view.scaleTransform = scale.ref();
        cat = &pet.AddComponent<CatActor>();
        cat->SetView(view);
    }

    // A pet whose records say `height` and `hungry`, true `ago` seconds before now.
    void Bind(std::int32_t height, std::int32_t hungry, std::int64_t ago) {
        // The record takes the gauge before the height, the reverse of Bind's own order. Both are
        // 32-bit integers, so a swap would still compile.
        model = std::make_shared<CharactorParamModel>(3, "名無しのリス", hungry, height);
        time = std::make_shared<GrowthTimeModel>(3, static_cast<std::int32_t>(kStartTime - ago));
        cat->SetRecords(model, time);
    }

    Engine::GameObject* root;
    CatActor* cat;
    std::shared_ptr<CharactorParamModel> model;
    std::shared_ptr<GrowthTimeModel> time;
};

TEST_F(CatActorTest, CurrentValuesFollowTheClock) {
    // In 3600 s the height gains 2 a second, 500000 + 7200 = 507200, and the gauge loses 30 a
    // second, 7000000 - 108000 = 6892000.
    Bind(500000, 7000000, 3600);
    EXPECT_EQ(cat->GetCurrentHeight(), 507200);
    EXPECT_EQ(cat->GetCurrentHungry(), 6892000);
    EXPECT_EQ(cat->GetCurrentStress(), 0);
    Engine::Clock::Main().Advance(10);
    EXPECT_EQ(cat->GetCurrentHeight(), 507220);
}

TEST_F(CatActorTest, TheBodyScaleFollowsTheHeight) {
    struct Case { std::int32_t height; float scale; };
    // The scale is 100 + height / 5000: 300000 gives 160 and 900000 gives 280. 2000000 reaches
    // 500, and 3000000, which would give 700, is held there.
    for (Case c : {Case{500000, 200}, Case{900000, 280}, Case{2000000, 500}, Case{3000000, 500}, Case{300000, 160}}) {
        Bind(c.height, 7000000, 0);
        cat->UpdateModelSize();
        EXPECT_FLOAT_EQ(cat->GetScale(), c.scale) << c.height;
    }
}

TEST_F(CatActorTest, EatingClampsTheGaugeAndCommitsHeightAndTime) {
    struct Case { std::int32_t fed; std::int32_t stored; };
    // The gauge is kept within 0 to 10100000. Whatever is fed, the 100 s since the last commit
    // also add 200 to the height, and the time moves up to now.
    for (Case c : {Case{-5, 0}, Case{20000000, 10100000}, Case{8000000, 8000000}}) {
        Bind(500000, 7000000, 100);
        cat->UpdateHungry(c.fed);
        EXPECT_EQ(model->hungry, c.stored);
        // The default of -1 lies outside the clamped range, so a missing save cannot pass for a
        // stored 0.
        EXPECT_EQ(PlayerPrefsEx::GetInt("ActorModelHungry3", -1), c.stored);
        EXPECT_EQ(model->height, 500200);
        EXPECT_EQ(time->lastUpdateTime, kStartTime);
    }
}

TEST_F(CatActorTest, ALoadedPetCrossingTenCentimetresGainsOneBoneAndCommitsItsGaugesAtNow) {
    Bind(990000, 7000000, 5200);  // now 1000400
    model->stress = 500000;
    // The capture has to be open before the update, which writes the bone line while it runs.
    Testing::ConsoleCapture console;
    cat->UpdateHeight(cat->GetCurrentHeight());
    EXPECT_EQ(model->bone, 1);
    EXPECT_EQ(model->height, 1000400);
    // The time record moves to now, so 5200 s of drain, 156000 on each gauge, must be written with
    // it or it would be lost.
    EXPECT_EQ(model->hungry, 7000000 - 5200 * 30);
    EXPECT_EQ(model->stress, 500000 - 5200 * 30);
    EXPECT_EQ(time->lastUpdateTime, kStartTime);
    EXPECT_EQ(PlayerPrefsEx::GetInt("ActorModelHungry3", -1), 7000000 - 5200 * 30);
    EXPECT_TRUE(console.Contains("bone!! currentHeight:990000 / nowHeight:1000400"));
    // The stored height is already 1000400, past the 1000000 mark, so the same height given again
    // crosses nothing.
    cat->UpdateHeight(cat->GetCurrentHeight());
    EXPECT_EQ(model->bone, 1);
}

// A day away at half a gauge: whether or not the height passes 10 cm on the way, the pet
// reads the day's drain now and after the store is read again.
TEST_F(CatActorTest, ADayAwayDrainsTheSameWhetherTheHeightCrossesTenCentimetresOrNot) {
    struct Case { std::int32_t height; std::int32_t bone; };
    // The day adds 172800: 999000 becomes 1171800 and passes 1000000, while 800000 only reaches
    // 972800.
    for (Case c : {Case{999000, 1}, Case{800000, 0}}) {
        PlayerPrefsEx::Reset();
        Bind(c.height, 5000000, 86400);
        // Both records are saved at their old time first, so the store holds a matching pair to
        // read back even where the update commits nothing.
        model->Save();
        time->Save();
        cat->UpdateHeight(cat->GetCurrentHeight());
        // 86400 s at 30 a second drain 2592000, leaving 2408000 of 5000000. A new time saved
        // beside the old gauge would give that drain back.
        EXPECT_EQ(cat->GetCurrentHungry(), 2408000) << c.height;
        EXPECT_EQ(model->bone, c.bone) << c.height;
        auto stored = CharactorParamModel::Load(3);
        auto storedTime = GrowthTimeModel::Load(3);
        ASSERT_TRUE(stored && storedTime);
        EXPECT_EQ(Model::GrowthRule::CurrentHungry(*stored, *storedTime, kStartTime), 2408000) << c.height;
        EXPECT_EQ(Model::GrowthRule::CurrentHeight(*stored, *storedTime, kStartTime), c.height + 172800) << c.height;
    }
}

TEST_F(CatActorTest, CrossingWhileEatingCountsOnce) {
    Bind(999000, 7000000, 1000);  // now 1001000
    // Eating commits the height too, so the bone is gained here, and the UpdateHeight that follows
    // finds the mark already passed.
    cat->UpdateHungry(cat->GetCurrentHungry() + GameConfig::ADD_HUNGRY_GAUGE_BY_EAT);
    EXPECT_EQ(model->bone, 1);
    cat->UpdateHeight(cat->GetCurrentHeight());
    EXPECT_EQ(model->bone, 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("ActorModelBone3", -1), 1);
}

TEST_F(CatActorTest, EatingAndStressCommitTheOtherFieldsAsTheyAreNow) {
    Bind(500000, 7000000, 100);
    model->stress = 400000;
    cat->UpdateHungry(8000000);
    EXPECT_EQ(model->stress, 400000 - 100 * 30);
    // Fresh records undo the first commit, so the stress update is measured from the same 100 s
    // gap.
    Bind(500000, 7000000, 100);
    cat->UpdateStress(-1);
    EXPECT_EQ(model->stress, 0);
    EXPECT_EQ(model->height, 500200);
    EXPECT_EQ(model->hungry, 7000000 - 100 * 30);
    EXPECT_EQ(time->lastUpdateTime, kStartTime);
}

TEST_F(CatActorTest, SettingUpPlacesThePetAndEntersIdle) {
    // Position and heading may differ from one setup to the next, so the bounds are checked over
    // 20 setups of the same pet.
    for (int i = 0; i < 20; ++i) {
        auto record = std::make_shared<CharactorParamModel>(0, "名無しのリス", 7000000, 900000);
        cat->Initialize(record, std::make_shared<GrowthTimeModel>(0, static_cast<std::int32_t>(kStartTime)),
                        &root->transform(), nullptr);
        const Engine::Vector3 at = cat->gameObject().transform().localPosition();
        EXPECT_LE(std::abs(at.x), 500.0f);
        EXPECT_LE(std::abs(at.z), 1000.0f);
        EXPECT_EQ(at.y, 0.0f);
        const float heading = cat->gameObject().transform().localEulerAngles().y;
        // The heading stays in the half circle from 90 to 270 degrees, with 0.1 allowed for
        // rounding in the angle conversion.
        EXPECT_GE(heading, 89.9f);
        EXPECT_LE(heading, 270.1f);
    }
    EXPECT_EQ(cat->gameObject().parent(), root);
    EXPECT_EQ(cat->state->stateName(), "Idle");
    EXPECT_EQ(cat->currentHeight(), 900000);
    int calls = 0;
    // The callback has run once by the time AddGauge returns, with no frame in between.
    cat->AddGauge(5, 7, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    cat->SetMoveTarget({3, 4});
    EXPECT_EQ(cat->targetPosition(), (Engine::Vector3{3, 4, 0}));
}

} // namespace
