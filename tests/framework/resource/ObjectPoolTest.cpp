// The object pool: reuse per template, state kept, hand-back of foreign objects.
#include "framework/resource/ObjectPool.h"

#include "framework/resource/ResourceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::ObjectGenerater;
using Client::Framework::ObjectPool;

// Holds a value that shows whether an object came back as it was left.
struct Counter : Engine::Component {
    int value = 0;
};

class ObjectPoolTest : public Testing::EngineTest {
protected:
    // Both templates are registered, but only Acorn goes through the ResourceManager, with a frame
    // run for its loading. Label is fetched as a template only, so the pool can clone it from the
    // template but not find it by name.
    ObjectPoolTest() {
        Engine::Template::Register("Prefabs/Test/Acorn", [](Engine::GameObject& o) { o.AddComponent<Counter>(); });
        Engine::Template::Register("Prefabs/Test/Label", [](Engine::GameObject& o) { o.AddComponent<Counter>(); });
        Client::Framework::Resource::ResourceManager::Instance().LoadTemplates({"Prefabs/Test/Acorn"});
        RunFrames(1);
        acorn = Engine::Template::Load("Prefabs/Test/Acorn");
        label = Engine::Template::Load("Prefabs/Test/Label");
    }
    // Bound once per test. After a scene change, ask Instance() again instead of using this
    // reference.
    ObjectPool& pool = ObjectPool::Instance();
    std::shared_ptr<Engine::Template> acorn, label;
};

TEST_F(ObjectPoolTest, AHandedBackObjectIsReusedWithItsStateForItsOwnTemplateOnly) {
    Engine::GameObject* first = pool.CreateObject(acorn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &pool.gameObject());
    EXPECT_EQ(first->name(), "Acorn(Clone)");
    first->GetComponent<Counter>()->value = 7;
    first->transform().SetLocalPosition({1, 2, 3});
    pool.DestroyPool(*first);
    EXPECT_FALSE(first->activeSelf());

    // An acorn is parked and free at this point, yet a request for another template must not
    // receive it.
    EXPECT_NE(pool.CreateObject(label), first);
    Engine::GameObject* again = pool.CreateObject(acorn);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->GetComponent<Counter>()->value, 7);
    EXPECT_EQ(again->transform().localPosition(), (Engine::Vector3{1, 2, 3}));
    EXPECT_NE(pool.CreateObject(acorn), first);  // the first is still in use
    // Objects in use stay in their template's list, and handing one back does not enter it twice:
    // the reused acorn and the new one make 2.
    EXPECT_EQ(pool.pooledObjects[acorn->instanceId()].size(), 2u);
}

TEST_F(ObjectPoolTest, ByNameThroughTheResourceManager) {
    EXPECT_NE(pool.CreateObject<Counter>("Prefabs/Test/Acorn"), nullptr);
    EXPECT_NE(ObjectGenerater::Create<Counter>("Prefabs/Test/Acorn"), nullptr);
    // Capturing starts after the successful calls, so the messages come from the failed one.
    Testing::ConsoleCapture console;
    EXPECT_EQ(pool.CreateObject("Prefabs/Test/Label"), nullptr);  // registered but not loaded
    EXPECT_TRUE(console.Contains("[Prefabs/Test/Label] is no loaded."));
    EXPECT_TRUE(console.Contains("[Prefabs/Test/Label]がResourceManagerにロードされていません"));
}

TEST_F(ObjectPoolTest, AForeignObjectIsOnlyParkedAndTheSceneTakesThePoolAlong) {
    auto& stranger = Engine::World::Current().CreateObject("stranger");
    pool.DestroyPool(stranger);
    EXPECT_FALSE(stranger.activeSelf());
    EXPECT_EQ(stranger.parent(), &pool.gameObject());
    // Parking switches the object off and moves it under the pool, but does not enter it in a
    // list, so it is never handed out.
    EXPECT_FALSE(pool.IsContain(stranger));

    // A Ref is taken because the object dies with the scene and a pointer could not be tested
    // afterwards.
    Engine::Ref<Engine::GameObject> made = pool.CreateObject(acorn)->ref();
    Engine::World::Current().RegisterScene("Next", [](Engine::World&) {});
    Engine::World::Current().LoadScene("Next");
    // The scene change takes effect when a frame runs. The made object is gone then, and
    // Instance() gives a pool with no lists.
    RunFrames(1);
    EXPECT_FALSE(made);
    EXPECT_TRUE(ObjectPool::Instance().pooledObjects.empty());
}

} // namespace
