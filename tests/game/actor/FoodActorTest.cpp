// The acorn through the real loop: where throws land, the one-second flight, bites taken
// before the next ground frame, and acorns reused after they are eaten.
#include "framework/actor/FoodActor.h"

#include "game/actor/ObjectManager.h"
#include "game/controller/state/FSMManager.h"
#include "game/controller/state/FoodStates.h"

#include "framework/resource/ObjectPool.h"

#include "engine/resource/Template.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace Client::Game;
using Actor::ObjectManager;
using Client::Framework::Actor::FoodActor;
using Controller::State::FSMManager;
using Engine::GameObject;
using Engine::Vector3;
using Testing::ExpectNear;

// The start lies nearer than the landing strip, whose z runs from -1500 to -900, so a throw always
// travels towards larger z.
constexpr Vector3 kThrowFrom{0, 0, -1900};

// Passes the frame on to the registry. Nothing else in this fixture calls OnUpdate, and the
// acorn's ground state depends on it to act on bites.
class RegistryDriver : public Engine::Component {
protected:
    void Update() override { ObjectManager::Instance().OnUpdate(); }
};

class FoodActorTest : public Testing::EngineTest {
protected:
    FoodActorTest() {
        auto& fsm = FSMManager::Instance();
        // The states are registered by name before the first throw, because the throw enters one
        // and In() looks them up by the same names.
        fsm.AddState("FoodThrow", std::make_shared<Controller::State::FoodThrow>());
        fsm.AddState("FoodIdle", std::make_shared<Controller::State::FoodIdle>());
        Engine::Template::Register("Prefabs/Test/Acorn", [](GameObject& object) { object.AddComponent<FoodActor>(); });
        root = &harness.world().CreateObject("CharaRoot");
        harness.world().CreateObject("Driver").AddComponent<RegistryDriver>();
    }

    // A throw as the main scene makes it: the first idle listed acorn, or a new one.
    FoodActor& Throw() {
        auto& registry = ObjectManager::Instance();
        FoodActor* food = nullptr;
        // The list is null until the first acorn is registered, so the first throw falls through
        // to creating one.
        if (auto* list = registry.GetActorList(ObjectManager::ActorType::Food))
            for (const auto& entry : *list)
                if (auto* listed = dynamic_cast<FoodActor*>(entry.get()); listed && !listed->IsActive() && !food)
                    food = listed;
        if (!food) {
            food = Client::Framework::ObjectPool::Instance().CreateObject<FoodActor>(
                Engine::Template::Load("Prefabs/Test/Acorn"));
            food->Initialize(&root->transform());
            // Registration belongs to creation alone. A reused acorn is still listed, and adding
            // it again would list it twice.
            registry.AddActor(*food, ObjectManager::ActorType::Food);
        }
        // The position must be set before the state changes, since entering FoodThrow fixes the
        // landing point and starts the flight from where the acorn is.
        food->gameObject().transform().SetLocalPosition(kThrowFrom);
        food->SetActive(true);
        food->ChangeState(FoodActor::State::FoodThrow);
        return *food;
    }

    // Compares identity: an acorn holds the shared state object from the manager, not a copy of
    // it.
    bool In(const FoodActor& food, const char* state) { return food.state == FSMManager::Instance().GetState(state); }

    Engine::Harness harness;
    GameObject* root = nullptr;
};

TEST_F(FoodActorTest, EveryLandingPointLiesOnTheGroundOfTheNearStrip) {
    FoodActor& food = Throw();
    for (int i = 0; i < 300; ++i) {
        // A leftover count is planted so that the check below shows a new throw clears it.
        food.eated = 3;
        food.ChangeState(FoodActor::State::FoodThrow);
        const Vector3 at = food.targetPosition;
        EXPECT_GE(at.z, -1500.0f);
        EXPECT_LE(at.z, -900.0f);
        // The strip widens with depth: half its width is 200 at z = -1500 and 200 + 600 * 800 /
        // 3000 = 360 at z = -900. The last term allows for float rounding.
        EXPECT_LE(std::abs(at.x), 200.0f + (at.z + 1500.0f) * 800.0f / 3000.0f + 1e-3f);
        EXPECT_EQ(at.y, 0.0f);
        EXPECT_EQ(food.eated, 0);
        // No frame runs in this loop, so without this the flights would pile up on one transform.
        Engine::TweenManager::Shared().KillAll();
    }
}

TEST_F(FoodActorTest, TheFlightHeadsForThePointFixedAtTheStartAndLandsAfterOneSecond) {
    int landings = 0;
    FoodActor& food = Throw();
    // Set after the throw has begun, so the callback has to be read at landing rather than
    // captured at the start.
    food.onThrowFinish = [&] { ++landings; };
    const Vector3 target = food.targetPosition;
    const Engine::Quaternion tilt = food.gameObject().transform().localRotation();
    EXPECT_EQ(food.GetPosition(), kThrowFrom);  // the landing point is known before it moves
    EXPECT_EQ(food.gameObject().parent(), root);

    harness.RunSeconds(0.5f);
    // Half way through the second the share is 1 - 1/32 = 0.96875, so nearly the whole distance is
    // already covered.
    const float share = 1.0f - std::pow(0.5f, 5.0f);  // out-quint, fast at first
    ExpectNear(food.GetPosition(), kThrowFrom + (target - kThrowFrom) * share, 1e-2f);
    EXPECT_TRUE(In(food, "FoodThrow"));
    EXPECT_EQ(landings, 0);

    harness.RunFrames(31);
    // The end is compared exactly: the flight must finish on the target itself, not merely close
    // to it.
    EXPECT_EQ(food.GetPosition(), target);
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(In(food, "FoodIdle"));
    EXPECT_TRUE(food.IsActive());
    EXPECT_EQ(food.gameObject().transform().localRotation(), tilt);
}

TEST_F(FoodActorTest, SeveralBitesBeforeTheNextGroundFrameDeactivateItOnce) {
    FoodActor& food = Throw();
    harness.RunSeconds(1.1f);
    food.Eated();
    food.Eated();
    EXPECT_EQ(food.eated, 2);
    // One ground frame takes both bites together, deactivates the acorn and sets the count back to
    // 0.
    harness.RunFrames(1);
    EXPECT_FALSE(food.IsActive());
    EXPECT_EQ(food.eated, 0);
    // Nothing is left over to take it away a second time.
    food.SetActive(true);
    // The acorn is still in its ground state, so a count left above 0 would deactivate it again
    // within these frames.
    harness.RunFrames(2);
    EXPECT_TRUE(food.IsActive());
}

TEST_F(FoodActorTest, EatenInFlightItGoesOnItsFirstGroundFrame) {
    FoodActor& food = Throw();
    harness.RunFrames(20);
    food.Eated();
    // The limit of 90 frames ends the loop if the acorn never lands, and the assertion after it
    // then reports the failure.
    for (int frame = 0; frame < 90 && In(food, "FoodThrow"); ++frame) {
        EXPECT_TRUE(food.IsActive());
        harness.RunFrames(1);
    }
    ASSERT_TRUE(In(food, "FoodIdle"));
    EXPECT_TRUE(food.IsActive());  // landed in this frame's tween step, after the updates
    harness.RunFrames(1);
    EXPECT_FALSE(food.IsActive());
    // The bite did not cut the flight short: the acorn vanished at its landing point.
    EXPECT_EQ(food.GetPosition(), food.targetPosition);
}

TEST_F(FoodActorTest, AcornsStayListedAndTheFirstEatenOneIsThrownAgain) {
    FoodActor& first = Throw();
    FoodActor& second = Throw();
    EXPECT_NE(&first, &second);
    harness.RunSeconds(1.1f);
    // The second acorn is eaten first on purpose. The next throw still takes the first, so reuse
    // follows list order and not the order of eating.
    second.Eated();
    first.Eated();
    harness.RunFrames(1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    auto* list = ObjectManager::Instance().GetActorList(ObjectManager::ActorType::Food);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2u);

    FoodActor& third = Throw();
    EXPECT_EQ(&third, &first);
    EXPECT_TRUE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(In(first, "FoodThrow"));
    // The pointer taken before the throw still shows the live list, and reuse has not made it
    // longer.
    EXPECT_EQ(list->size(), 2u);
    harness.RunSeconds(1.1f);
    EXPECT_EQ(first.GetPosition(), first.targetPosition);
    EXPECT_TRUE(first.IsActive());
}

} // namespace
