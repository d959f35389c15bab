// The scene's registry: ids, the herd queries, the choice of the pet for the next acorn,
// removals through the pass, the two label groups, and touches on a pet's collider.
#include "game/actor/ObjectManager.h"

#include "game/actor/CatActor.h"
#include "game/model/CharactorParamModel.h"
#include "game/view/CatParamView.h"
#include "game/view/CatView.h"

#include "framework/actor/FoodActor.h"
#include "framework/core/AMath.h"
#include "framework/resource/ObjectPool.h"

#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Client::Game;
using Actor::CatActor;
using Actor::ObjectManager;
using Engine::GameObject;
using Type = ObjectManager::ActorType;

class ObjectManagerTest : public Testing::EngineTest {
protected:
    // A registered pet as the template builds it: the view on the pet's own object.
    CatActor& Pet(std::int32_t id, std::int32_t hungry = 7000000) {
        GameObject& object = world.CreateObject("Cat" + std::to_string(id));
        auto& view = object.AddComponent<View::CatView>();
        auto& cat = object.AddComponent<CatActor>();
        cat.SetView(view);
        // The pets get no time record, so the gauge passed in is what the tests work with.
        cat.SetRecords(std::make_shared<Model::CharactorParamModel>(id, "名無しのリス", hungry, 500000), nullptr);
        registry.AddActor(cat, Type::Chara);
        return cat;
    }

    Engine::World& world = Engine::World::Current();
    ObjectManager& registry = ObjectManager::Instance();
};

TEST_F(ObjectManagerTest, IdsCountFromOneWhateverTheKind) {
    // The counter is static and outlives each test, so it is set back before the ids are compared.
    // Both kinds draw from it: the acorn takes 1 and the pet 2.
    Client::Framework::Actor::Base3DActor::incrementId = 1;
    auto& acorn = world.CreateObject("Acorn").AddComponent<Client::Framework::Actor::FoodActor>();
    auto& cat = world.CreateObject("Cat").AddComponent<CatActor>();
    EXPECT_EQ(acorn.uniqId, 1);
    EXPECT_EQ(cat.uniqId, 2);
}

TEST_F(ObjectManagerTest, AKindNeverRegisteredAnswersNone) {
    auto& acorn = world.CreateObject("Acorn").AddComponent<Client::Framework::Actor::FoodActor>();
    // Another kind is registered so that the registry is not empty, which separates an unknown
    // kind from an unused registry.
    registry.AddActor(acorn, Type::Food);
    EXPECT_EQ(registry.GetActorList(Type::Chara), nullptr);
    EXPECT_EQ(registry.GetActorByIndex(0), nullptr);
    EXPECT_EQ(registry.GetActorByModelId(0), nullptr);
    EXPECT_EQ(registry.GetMostHungryActor(), nullptr);
    EXPECT_TRUE(registry.GetCharaList().empty());
    // With no pets the switches have nothing to act on and must simply return.
    registry.DispName(true);
    registry.DispParam(true);
    ASSERT_NE(registry.GetActorList(Type::Food), nullptr);
    EXPECT_EQ(registry.GetActorList(Type::Food)->size(), 1u);
}

TEST_F(ObjectManagerTest, PetsAreFoundByIndexAndByRecordIdInTheLiveList) {
    CatActor& first = Pet(4);
    CatActor& second = Pet(7);
    // The pointer is taken before the third pet is added, and the size of 3 seen through it below
    // shows that it follows later additions.
    ObjectManager::ActorList* list = registry.GetActorList(Type::Chara);
    // This pet shares record id 7 with the second one. A lookup by record id returns the earlier
    // in the list, while the index still reaches both.
    CatActor& third = Pet(7);
    EXPECT_EQ(registry.GetActorList(Type::Chara), list);  // the list itself, not a copy
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(registry.GetActorByIndex(0), &first);
    EXPECT_EQ(registry.GetActorByIndex(2), &third);
    // Valid indices run from 0 to size - 1, so both 3 and -1 answer null instead of reaching
    // outside the list.
    EXPECT_EQ(registry.GetActorByIndex(3), nullptr);
    EXPECT_EQ(registry.GetActorByIndex(-1), nullptr);
    EXPECT_EQ(registry.GetActorByModelId(7), &second);
    EXPECT_EQ(registry.GetActorByModelId(9), nullptr);
    EXPECT_EQ(registry.GetCharaList(), (std::vector<CatActor*>{&first, &second, &third}));
}

TEST_F(ObjectManagerTest, OneOrTwoPetsTakeTheAcornsInTurn) {
    CatActor& first = Pet(0);
    EXPECT_EQ(registry.GetMostHungryActor(), &first);
    // A lone pet is chosen even straight after eating, as there is no other to take its turn.
    registry.resentEatActor = first.RefTo<Client::Framework::Actor::Base3DActor>();
    EXPECT_EQ(registry.GetMostHungryActor(), &first);

    CatActor& second = Pet(1);
    struct Case { CatActor* recent; CatActor* expected; };
    // With no recent eater the first in the list goes first. After that the choice is whichever of
    // the two did not eat last, and the equal gauges play no part.
    for (Case c : {Case{nullptr, &first}, Case{&first, &second}, Case{&second, &first}}) {
        registry.resentEatActor = c.recent ? c.recent->RefTo<Client::Framework::Actor::Base3DActor>() : nullptr;
        EXPECT_EQ(registry.GetMostHungryActor(), c.expected) << (c.recent ? c.recent->uniqId : 0);
    }
}

TEST_F(ObjectManagerTest, WithThreePetsOnlyANearlyFullOneIsChosenOtherwiseOneIsDrawn) {
    // Stands for a random draw in the expected column and for no recent eater in the recent
    // column. It can serve both because real entries are indices from 0 to 2.
    constexpr int kDraw = -1;
    struct Case { std::int32_t gauges[3]; int recent; int expected; };
    // The lowest gauge above 0 decides. At 9900000 or more, its pet is chosen unless it was the
    // last to eat; otherwise the whole herd is drawn from. In the second row 9950000 is lowest and
    // pet 0 ate last, so pet 1 is chosen. In the last row pet 0 wins the tie but has just eaten,
    // so a draw follows instead of passing the turn to pet 1.
    const Case cases[] = {
        {{5000000, 5000000, 9950000}, kDraw, kDraw},  // the lowest is below 99 %
        {{9960000, 9950000, 9990000}, 0, 1},          // the lowest is at 99 % and did not just eat
        {{9960000, 9950000, 9990000}, 1, kDraw},      // ... but it did
        {{0, 9900000, 0}, kDraw, 1},                  // empty gauges are passed over; 99 % counts
        {{0, 0, 0}, kDraw, kDraw},                    // nobody above 0
        {{9950000, 9950000, 9990000}, kDraw, 0},      // equal gauges keep list order
        {{9950000, 9950000, 9990000}, 0, kDraw},      // the tie does not fall to the second
    };
    for (const Case& c : cases) {
        // Clearing the world drops the previous case's pets, and the registry is fetched again
        // afterwards instead of using the fixture's reference.
        Engine::World::Current().Clear();
        ObjectManager& fresh = ObjectManager::Instance();
        std::vector<CatActor*> pets;
        for (int i = 0; i < 3; ++i) {
            GameObject& object = Engine::World::Current().CreateObject("Cat");
            auto& cat = object.AddComponent<CatActor>();
            // These pets get no view, since the choice rests on the records and the recent eater
            // alone.
            cat.SetRecords(std::make_shared<Model::CharactorParamModel>(i, "名無しのリス", c.gauges[i], 500000), nullptr);
            fresh.AddActor(cat, Type::Chara);
            pets.push_back(&cat);
        }
        if (c.recent != kDraw) fresh.resentEatActor = pets[c.recent]->RefTo<Client::Framework::Actor::Base3DActor>();
        // A draw is Rand(0, count - 1) on the shared generator; the seed is one whose draw
        // would not happen to name the pet a choice must name.
        int seed = 99, drawn = 0;
        // The first seed tried is 100. A case expecting a draw stops there, because -1 never
        // equals a drawn index. A case naming a pet moves on until the draw names another, so a
        // wrongly made draw cannot pass by luck.
        do {
            Engine::Random::Shared().InitState(++seed);
            drawn = Client::Framework::AMath::Rand(0, 2);
        } while (drawn == c.expected);
        // The trial draw moved the generator on. Seeding it again makes the registry's own draw,
        // if it makes one, repeat the value in drawn.
        Engine::Random::Shared().InitState(seed);
        const int expected = c.expected == kDraw ? drawn : c.expected;
        EXPECT_EQ(fresh.GetMostHungryActor(), pets[expected])
            << c.gauges[0] << " " << c.gauges[1] << " " << c.gauges[2] << " recent " << c.recent;
    }
}

TEST_F(ObjectManagerTest, TheDrawIsSpreadOverTheWholeHerdTheRecentEaterIncluded) {
    // The lowest gauge, 5000000, is below 9900000, so each of the 300 calls ends in a draw.
    CatActor& a = Pet(0, 5000000);
    CatActor& b = Pet(1, 5000000);
    CatActor& c = Pet(2, 9950000);
    registry.resentEatActor = a.RefTo<Client::Framework::Actor::Base3DActor>();
    int counts[3] = {};
    for (int i = 0; i < 300; ++i) {
        CatActor* chosen = registry.GetMostHungryActor();
        // Each comparison adds 1 or 0. The total of 300 checked below then proves that no call
        // returned null or a pet outside the herd.
        counts[0] += chosen == &a;
        counts[1] += chosen == &b;
        counts[2] += chosen == &c;
    }
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 300);
    // An even spread gives about 100 each. The bound of 60 leaves room for chance but fails if one
    // pet, such as the recent eater, is left out.
    for (int count : counts) EXPECT_GT(count, 60);
}

TEST_F(ObjectManagerTest, APetThatAskedToGoLeavesWithThePassAndItsObjectReturnsToThePool) {
    CatActor& stays = Pet(0);
    CatActor& leaves = Pet(1);
    // The request alone does not take the pet off the list. The next OnUpdate does that, switches
    // its object off and moves it under the pool.
    leaves.SelfDestroyRequest(true);
    registry.OnUpdate();
    EXPECT_EQ(registry.GetCharaList(), (std::vector<CatActor*>{&stays}));
    EXPECT_FALSE(leaves.gameObject().activeSelf());
    EXPECT_EQ(leaves.gameObject().parent(), &Client::Framework::ObjectPool::Instance().gameObject());

    stays.SelfDestroyRequest(true);
    registry.OnUpdate();
    // A kind that has lost its last actor keeps an empty list, unlike one never registered, whose
    // list is null. Callers have to handle both.
    ASSERT_NE(registry.GetActorList(Type::Chara), nullptr);
    EXPECT_TRUE(registry.GetActorList(Type::Chara)->empty());
    EXPECT_EQ(registry.GetMostHungryActor(), nullptr);
}

TEST_F(ObjectManagerTest, SwitchingOneLabelGroupOnSwitchesTheOtherOffAndOffLeavesItAlone) {
    std::vector<CatActor*> pets{&Pet(0), &Pet(1)};
    for (CatActor* cat : pets) {
        GameObject& panel = world.CreateObject("CatParam");
        auto& view = panel.AddComponent<View::CatParamView>();
        GameObject& names = world.CreateObject("Name");
        GameObject& params = world.CreateObject("Param");
        names.SetParent(&panel, false);
        params.SetParent(&panel, false);
        // The label groups are switched through these references, so both must be set before the
        // first step runs.
        view.nameObject = names.ref();
        view.paramObject = params.ref();
        cat->catView()->catParam = view.RefTo<View::CatParamView>();
    }
    struct Step { bool name; bool toggle; bool names; bool params; };
    // The steps build on one another from a start with both groups shown. Name off leaves only
    // params, name on then swaps them, and name off again hides both, so the order of the rows
    // matters.
    const Step steps[] = {
        {true, false, false, true},  // off: the other group stays as it was (shown)
        {true, true, true, false},
        {true, false, false, false},
        {false, true, false, true},
        {true, true, true, false},
        {false, false, true, false},
    };
    for (const Step& s : steps) {
        if (s.name) registry.DispName(s.toggle);
        else registry.DispParam(s.toggle);
        for (CatActor* cat : pets) {
            // On a failure the message prints the two flags side by side: 10 means the name group
            // was being switched off.
            EXPECT_EQ(cat->catView()->IsDispName(), s.names) << s.name << s.toggle;
            EXPECT_EQ(cat->catView()->IsDispHungry(), s.params) << s.name << s.toggle;
        }
    }
}

// Runs the registry once a frame, as the main scene's states do.
class RegistryDriver : public Engine::Component {
protected:
    void Update() override { ObjectManager::Instance().OnUpdate(); }
};

// Adds a camera, a frame driver and one pet with a collider, so that simulated presses travel
// through a screen ray to the registry and end in the touch count.
class ObjectManagerTouchTest : public ObjectManagerTest {
protected:
    ObjectManagerTouchTest() {
        GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        // The camera stands 1000 in front of the plane z = 0, where the pet and the other targets
        // are placed.
        cameraObject.transform().SetLocalPosition({0, 0, -1000});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->farClipPlane = 10000;
        world.CreateObject("Driver").AddComponent<RegistryDriver>();
        root = &world.CreateObject("CharaRoot");
        cat = &Pet(0);
        cat->gameObject().SetParent(root, false);
        // Targets sit 300 from the centre on different sides. Their boxes reach 100 each way from
        // their own centres, so none overlaps another.
        cat->gameObject().transform().SetLocalPosition({-300, 0, 0});
        // The collider goes on a child and not on the pet itself, because the registry looks for
        // the pet on the collider's parent.
        Collider(cat->gameObject());
        cat->SetOnTouched([this](CatActor&) { ++touches; });
    }

    // A box collider on a new child of `parent` (or at the root).
    GameObject& Collider(GameObject& parent) {
        GameObject& child = world.CreateObject("Collider");
        child.SetParent(&parent, false);
        child.AddComponent<Engine::BoxCollider>().size = {200, 200, 200};
        return child;
    }

    // Depth is dropped, as a press needs the screen point alone. The result holds for the object's
    // position at the time of the call, so objects must be placed first.
    Engine::Vector2 ScreenOf(const GameObject& object) const {
        const Engine::Vector3 screen = camera->WorldToScreenPoint(object.transform().position());
        return {screen.x, screen.y};
    }

    Engine::Harness harness;
    Engine::Camera* camera = nullptr;
    GameObject* root = nullptr;
    CatActor* cat = nullptr;
    int touches = 0;
};

TEST_F(ObjectManagerTouchTest, AHeldTouchOnThePetsColliderTouchesItEveryFrame) {
    harness.input().MouseDown(0, ScreenOf(cat->gameObject()));
    harness.RunFrames(3);
    EXPECT_EQ(touches, 3);
    harness.input().MouseUp(0, ScreenOf(cat->gameObject()));
    harness.RunFrames(1);
    // Whether the frame of the release still counts is left open. The count is read after it, and
    // what is checked is that it stops growing.
    const int released = touches;
    harness.RunFrames(3);
    EXPECT_EQ(touches, released);
}

TEST_F(ObjectManagerTouchTest, OnlyAColliderOnADirectChildOfAPetCounts) {
    GameObject& rock = world.CreateObject("Rock");
    rock.SetParent(root, false);
    rock.transform().SetLocalPosition({300, 0, 0});
    GameObject& rockCollider = Collider(rock);
    GameObject& loose = world.CreateObject("Loose");
    loose.AddComponent<Engine::BoxCollider>().size = {200, 200, 200};
    loose.transform().SetLocalPosition({0, 300, 0});
    // This pet has no collider as a direct child, so the one under its body is the only way a
    // press could reach it.
    CatActor& other = Pet(1);
    // Both pets add to the same count, so a touch wrongly given to either one shows up in the
    // final check.
    other.SetOnTouched([this](CatActor&) { ++touches; });
    other.gameObject().transform().SetLocalPosition({0, -300, 0});
    GameObject& body = world.CreateObject("Body");
    body.SetParent(&other.gameObject(), false);
    GameObject& grandchild = Collider(body);
    // A miss, a collider whose parent holds no pet, one at a root, and one a level below a pet.
    for (GameObject* target : {&rockCollider, &loose, &grandchild}) {
        // Each target is first shown to be what the ray meets at its screen point. Without this, a
        // count of 0 could simply mean that the presses hit nothing.
        const Engine::Vector2 at = ScreenOf(*target);
        const auto hit = Engine::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0}));
        ASSERT_TRUE(hit && &hit->collider->gameObject() == target) << target->name();
    }
    // The point near the screen corner is the miss; the other three are the colliders just
    // checked.
    for (Engine::Vector2 at : {Engine::Vector2{5, 5}, ScreenOf(rockCollider), ScreenOf(loose), ScreenOf(grandchild)}) {
        harness.input().MouseDown(0, at);
        harness.RunFrames(1);
        // Each press is released and given a frame of its own, so the next point arrives as a new
        // press and not as a drag of the last one.
        harness.input().MouseUp(0, at);
        harness.RunFrames(1);
    }
    EXPECT_EQ(touches, 0);
}

} // namespace
