// The actor lists: one per kind in first-use order, duplicates kept, removals that hand the
// object back to the pool, and the pass that runs every state before removing anyone.
#include "framework/actor/ActorPool.h"

#include "framework/actor/BaseFSM.h"
#include "framework/resource/ObjectPool.h"
#include "game/controller/state/FSMManager.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Client::Framework::ObjectPool;
using Client::Framework::Actor::ActorPool;
using Client::Framework::Actor::Base3DActor;
using Client::Framework::Actor::BaseFSM;
using Client::Game::Controller::State::FSMManager;

// Filled by the states below and read by the tests as the order in which the pool ran its actors.
// It lives at namespace scope and outlasts a single test, so the fixture's constructor empties it.
std::vector<std::string> g_updates;

// Notes each update by object name.
class Recording : public BaseFSM {
public:
    void OnUpdate(Base3DActor& self) override { g_updates.push_back(self.gameObject().name()); }
};

// Asks to go from inside its own update.
class Leaving : public Recording {
public:
    // Goes through the base version first, so the leaver's name is in the log before it asks to
    // go. The request comes while the pool is still walking its lists.
    void OnUpdate(Base3DActor& self) override {
        Recording::OnUpdate(self);
        self.SelfDestroyRequest(true);
    }
};

class ActorPoolTest : public Testing::EngineTest {
protected:
    // Both states are registered here because Actor() picks one by name, and the names passed to
    // it have to match these.
    ActorPoolTest() {
        g_updates.clear();
        FSMManager::Instance().AddState("Recording", std::make_shared<Recording>());
        FSMManager::Instance().AddState("Leaving", std::make_shared<Leaving>());
    }

    Base3DActor& Actor(const std::string& name, const char* state = "Recording") {
        auto& actor = Engine::World::Current().CreateObject(name).AddComponent<Base3DActor>();
        FSMManager::Instance().ChangeState(actor, state);
        return actor;
    }

    // Gives an empty list both for a kind that was never used and for one that was emptied; where
    // the difference matters the tests ask Find directly. An entry whose actor no longer exists
    // keeps its place as "<gone>".
    std::vector<std::string> Names(const std::string& type) {
        std::vector<std::string> names;
        if (ActorPool::ActorList* list = pool.Find(type))
            for (const auto& entry : *list) names.push_back(entry ? entry->gameObject().name() : "<gone>");
        return names;
    }

    ActorPool pool;
};

TEST_F(ActorPoolTest, KindsKeepTheirFirstUseOrderAndListsKeepDuplicates) {
    Base3DActor& cat = Actor("cat");
    Base3DActor& acorn = Actor("acorn");
    Base3DActor& dog = Actor("dog");
    EXPECT_EQ(pool.Find("Chara"), nullptr);
    pool.AddActor(cat, "Chara");
    pool.AddActor(acorn, "Food");
    pool.AddActor(dog, "Chara");
    pool.AddActor(cat, "Chara");
    ASSERT_EQ(pool.objectDict.size(), 2u);
    EXPECT_EQ(pool.objectDict[0].first, "Chara");
    EXPECT_EQ(pool.objectDict[1].first, "Food");
    EXPECT_EQ(Names("Chara"), (std::vector<std::string>{"cat", "dog", "cat"}));

    pool.OnUpdate();
    // The pass goes kind by kind, not in the order of adding: dog was added after acorn but runs
    // before it. Cat has two entries and so is updated twice.
    EXPECT_EQ(g_updates, (std::vector<std::string>{"cat", "dog", "cat", "acorn"}));
}

TEST_F(ActorPoolTest, DeletingHandsTheObjectBackAndDropsOnlyTheFirstEntry) {
    Base3DActor& cat = Actor("cat");
    Base3DActor& dog = Actor("dog");
    Base3DActor& stranger = Actor("stranger");
    pool.AddActor(cat, "Chara");
    pool.AddActor(dog, "Chara");
    pool.AddActor(cat, "Chara");

    pool.DeleteActor(stranger, "Chara");  // not listed
    pool.DeleteActor(cat, "Food");        // no such kind
    // A removal that finds no entry must leave the object alone too, so both are still active and
    // not in the pool.
    EXPECT_TRUE(stranger.gameObject().activeSelf());
    EXPECT_TRUE(cat.gameObject().activeSelf());
    EXPECT_EQ(Names("Chara"), (std::vector<std::string>{"cat", "dog", "cat"}));
    EXPECT_EQ(pool.Find("Food"), nullptr);

    // Only the first match goes: cat, dog, cat becomes dog, cat. The object is handed back at
    // once, although the second entry still refers to it.
    pool.DeleteActor(cat, "Chara");
    EXPECT_EQ(Names("Chara"), (std::vector<std::string>{"dog", "cat"}));
    EXPECT_FALSE(cat.gameObject().activeSelf());
    EXPECT_EQ(cat.gameObject().parent(), &ObjectPool::Instance().gameObject());

    pool.DeleteActor(dog, "Chara");
    // Cat is already inactive and under the pool here, so this also covers handing back the same
    // object twice.
    pool.DeleteActor(cat, "Chara");
    ASSERT_NE(pool.Find("Chara"), nullptr);  // an emptied kind keeps its list
    EXPECT_TRUE(pool.Find("Chara")->empty());
}

TEST_F(ActorPoolTest, ThePassRunsEveryStateFirstThenRemovesWhoAskedBeforeOrDuring) {
    Base3DActor& early = Actor("early");
    Base3DActor& stays = Actor("stays");
    Base3DActor& leaver = Actor("leaver", "Leaving");
    Base3DActor& acorn = Actor("acorn");
    pool.AddActor(early, "Chara");
    pool.AddActor(leaver, "Chara");
    pool.AddActor(stays, "Chara");
    pool.AddActor(acorn, "Food");
    // Early asks before the pass and leaver during it; both have to be updated once more and then
    // removed.
    early.SelfDestroyRequest(true);

    pool.OnUpdate();
    // A pet that asked to go still had its last update, and the other kinds ran too.
    EXPECT_EQ(g_updates, (std::vector<std::string>{"early", "leaver", "stays", "acorn"}));
    EXPECT_EQ(Names("Chara"), (std::vector<std::string>{"stays"}));
    EXPECT_EQ(Names("Food"), (std::vector<std::string>{"acorn"}));
    // Removal by the pass has to end as DeleteActor does, with the object inactive and placed
    // under the ObjectPool's own object.
    for (Base3DActor* gone : {&early, &leaver}) {
        EXPECT_FALSE(gone->gameObject().activeSelf());
        EXPECT_EQ(gone->gameObject().parent(), &ObjectPool::Instance().gameObject());
    }
}

TEST_F(ActorPoolTest, AnActorWhoseObjectWasDestroyedIsSkipped) {
    Base3DActor& gone = Actor("gone");
    Base3DActor& stays = Actor("stays");
    pool.AddActor(gone, "Chara");
    pool.AddActor(stays, "Chara");
    // Destroyed through the world and not through DeleteActor, so the pool is not told. After the
    // frame the pass must step over the entry, and the reference must not be used again.
    Engine::World::Current().Destroy(gone.gameObject());
    RunFrames(1);
    pool.OnUpdate();
    EXPECT_EQ(g_updates, (std::vector<std::string>{"stays"}));
}

} // namespace
