// Sprite views and the frame-by-frame animators, and the scene helpers: scale pin, camera
// sizer and the table of scene layers.
#include "framework/view/SceneHelpers.h"
#include "framework/view/SpriteAnimation.h"
#include "framework/view/SpriteBehaviour.h"

#include "engine/camera/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "framework/resource/ResourceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

namespace {

using Client::Framework::GameComponent::DisDependScale;
using Client::Framework::GameComponent::StretchScreen;
using Client::Framework::View::ImageAnimation;
using Client::Framework::View::ModelBehaviour;
using Client::Framework::View::SceneGraph;
using Client::Framework::View::SpriteAnimation;
using Client::Framework::View::SpriteBehaviour;
using Model = Client::Game::Model::SpriteAnimationModel;
using PlayType = Model::PlayType;

// The same string is the cache key in the fixture and the sheet path given to the views. If the
// two differed, the views would not find the frames prepared here.
constexpr const char* kSheet = "Test/Frames";

// The fixture puts a ready sheet into the resource cache, so the views under test get their frames
// by name without a file. Tests build a view with Make and call its methods directly, and run
// frames only where a component has to start, follow a change or be destroyed.
class SpriteViewsTest : public Testing::EngineTest {
protected:
    SpriteViewsTest() {
        // A loaded sheet of four named frames, as the resource manager keeps it.
        auto sheet = std::make_shared<std::vector<std::shared_ptr<Engine::Sprite>>>();
        for (const char* name : {"f0", "f1", "f2", "f3"})
            sheet->push_back(std::make_shared<Engine::Sprite>(name, Engine::Texture::Solid(4, 4, {1, 1, 1, 1}),
                                                              Engine::Rect{0, 0, 4, 4}));
        Client::Framework::Resource::ResourceManager::Instance().cache[kSheet] = sheet;
    }
    // The object gets both kinds of renderer before the view is added, so one helper serves views
    // that draw through a SpriteRenderer and those that draw through an Image, and the view finds
    // its renderer in place.
    template <class T>
    T& Make(const char* name) {
        auto& object = Engine::World::Current().CreateObject(name);
        object.AddComponent<Engine::SpriteRenderer>();
        object.AddComponent<Engine::Image>();
        return object.AddComponent<T>();
    }
    // As a member, the capture is running before the test body starts, so messages logged while a
    // view is being set up are kept too.
    Testing::ConsoleCapture console;
};

// The two overloads read the sprite from the renderer that the animator type writes to, which lets
// CheckPlayTypes stay the same for both. An object without a sprite gives an empty string, which
// matches no frame name.
std::string Shown(SpriteAnimation& a) {
    auto sprite = a.gameObject().GetComponent<Engine::SpriteRenderer>()->sprite();
    return sprite ? sprite->name() : "";
}
std::string Shown(ImageAnimation& a) {
    auto sprite = a.gameObject().GetComponent<Engine::Image>()->sprite();
    return sprite ? sprite->name() : "";
}

// Plays one model per play type and compares the frame number and the visible sprite at each step.
// Calling OnUpdate by hand keeps the time exact. The animator needs its sheet set beforehand, or
// no sprite could be shown.
template <class Animator>
void CheckPlayTypes(Animator& animator) {
    struct Case {
        PlayType type;
        std::vector<int> frames;  // after Play, then after each 0.1 s
    };
    // With three frames, Loop goes from 2 straight to 0. Return shows the frame at either end
    // twice before turning, giving 0 1 2 2 1 0 0 1. Once stays on frame 2 after its end.
    const Case cases[] = {
        {PlayType::Loop, {0, 1, 2, 0, 1, 2, 0}},
        {PlayType::Return, {0, 1, 2, 2, 1, 0, 0, 1}},
        {PlayType::Once, {0, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        // SetAnimation keeps the first model stored under a key, so each play type needs a key of
        // its own. With a shared one, the later cases would replay the Loop model.
        const std::string key = "k" + std::to_string(static_cast<int>(c.type));
        animator.SetAnimation(key, Model(key, 0.1f, c.type, {"f0", "f1", "f2"}));
        // Time left over from the case before would make the first half step complete a frame, so
        // the count starts again from zero.
        animator.interval = 0.0f;
        animator.Play(key);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // Entry 0 is the state straight after Play, before any time has passed.
            if (i > 0) {
                animator.OnUpdate(0.05f);  // half a frame: nothing changes
                // A failed ASSERT leaves this helper at once, because the remaining steps would be
                // compared with a shifted sequence. The calling test still goes on.
                ASSERT_EQ(animator.currentFrame, c.frames[i - 1]) << key << " step " << i;
                animator.OnUpdate(0.05f);
            }
            EXPECT_EQ(animator.currentFrame, c.frames[i]) << key << " step " << i;
            EXPECT_EQ(Shown(animator), "f" + std::to_string(c.frames[i])) << key << " step " << i;
        }
    }
    // This holds because Once is the last row of the table. A Loop or Return row placed after it
    // would leave its model set.
    EXPECT_EQ(animator.currentAnimationModel, nullptr);  // the Once animation has ended
}

TEST_F(SpriteViewsTest, AnimatorsLoopReturnAndStopOnce) {
    auto& sprite = Make<SpriteAnimation>("Sprite");
    sprite.SetSpriteSheetFile(kSheet);
    CheckPlayTypes(sprite);
    EXPECT_TRUE(console.Contains("spriteSheetFile:Test/Framesframe:2 / sprite:f2"));
    auto& image = Make<ImageAnimation>("Image");
    image.SetSpriteSheetFile(kSheet);
    CheckPlayTypes(image);
}

TEST_F(SpriteViewsTest, PlayOfAnUnknownOrEmptyAnimationKeepsTheCurrentOne) {
    auto& animator = Make<SpriteAnimation>("Sprite");
    animator.SetSpriteSheetFile(kSheet);
    animator.SetAnimation("walk", Model("walk", 0.1f, PlayType::Loop, {"f0", "f1"}));
    animator.SetAnimation("walk", Model("walk", 0.1f, PlayType::Loop, {"f3"}));  // the first stays
    animator.SetAnimation("empty", Model("empty", 0.1f, PlayType::Loop, {}));
    animator.Play("walk");
    animator.OnUpdate(0.1f);
    // Frame 1 exists in the two-frame model but not in the one-frame model of the second call, so
    // reaching it also shows that the first model was kept.
    ASSERT_EQ(animator.currentFrame, 1);
    // A key without a model and a model without frames are both refused before anything is
    // changed: key, frame number and sprite stay as they were.
    animator.Play("absent");
    animator.Play("empty");
    EXPECT_EQ(animator.currentMotionKey, "walk");
    EXPECT_EQ(animator.currentFrame, 1);
    EXPECT_EQ(Shown(animator), "f1");
    // The running animation has not lost its place either: the next 0.1 s takes it from frame 1
    // back to frame 0.
    animator.OnUpdate(0.1f);
    EXPECT_EQ(Shown(animator), "f0");
}

// Takes one view through colour, position, scale, sprite and active state. The console must hold
// no "Assert Failed!!" on entry, since the first sprite load is checked for silence, and the
// helper leaves such a message behind.
template <class View>
void CheckSpriteView(View& view, Testing::ConsoleCapture& console) {
    view.SetColor({1, 0, 0, 0.5f});
    // The colour is read from the renderer component itself, so a view that merely remembered the
    // value would fail here.
    EXPECT_EQ(view.gameObject().template GetComponent<Engine::SpriteRenderer>()->color(),
              (Engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(view.GetColor(), (Engine::Color{1, 0, 0, 0.5f}));
    view.SetPosition(1, 2, 3);
    EXPECT_EQ(view.GetPosition(), (Engine::Vector3{1, 2, 3}));
    view.SetScale(2);
    EXPECT_EQ(view.cachedTransform()->localScale(), (Engine::Vector3{2, 2, 2}));
    view.CreateSprite(kSheet, "f3");
    EXPECT_EQ(view.cachedSpriteRenderer()->sprite()->name(), "f3");
    EXPECT_FALSE(console.Contains("Assert Failed!!"));
    // A name that is not in the sheet logs an assertion and clears the sprite. The earlier "f3"
    // must not stay visible.
    view.CreateSprite(kSheet, "missing");
    EXPECT_TRUE(console.Contains("Assert Failed!!"));
    EXPECT_EQ(view.cachedSpriteRenderer()->sprite(), nullptr);
    view.SetActive(false);
    EXPECT_FALSE(view.gameObject().activeSelf());
}

TEST_F(SpriteViewsTest, SpriteAndModelViewsWrapTheirRenderer) {
    CheckSpriteView(Make<SpriteBehaviour>("Sprite"), console);
    // The first view's failed load is still in the capture and would break the second view's check
    // for a silent load.
    console.Clear();
    CheckSpriteView(Make<ModelBehaviour>("Model"), console);

    // A colour set before the object has a renderer is kept.
    auto& bare = Engine::World::Current().CreateObject("Bare").AddComponent<SpriteBehaviour>();
    bare.SetColor({0, 1, 0, 1});
    EXPECT_EQ(bare.GetColor(), (Engine::Color{0, 1, 0, 1}));
    bare.SelfDestroy();
    // The object is gone once this frame has run, so `bare` must not be used after it.
    RunFrames(1);
    EXPECT_EQ(Engine::World::Current().Find("Bare"), nullptr);
}

TEST_F(SpriteViewsTest, ScalePinKeepsTheWorldSizeItStartedWith) {
    auto& parent = Engine::World::Current().CreateObject("Parent");
    auto& child = Engine::World::Current().CreateObject("Child");
    child.SetParent(&parent);
    child.transform().SetLocalScale({1.5f, 1.5f, 1});
    child.AddComponent<DisDependScale>();
    // This frame lets the pin take its starting world size of 1.5, 1.5, 1 while the parent's scale
    // is still 1. If the parent were scaled first, the pinned size would be 3.
    RunFrames(1);
    parent.transform().SetLocalScale({2, 2, 2});
    RunFrames(1);
    EXPECT_NEAR(child.transform().lossyScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(child.transform().lossyScale().z, 1.0f, 1e-5f);
    // The pin divides by the parent's scale: 1.5 / 2 = 0.75 locally, which the parent doubles back
    // to 1.5 in the world.
    EXPECT_NEAR(child.transform().localScale().x, 0.75f, 1e-5f);
}

TEST_F(SpriteViewsTest, CameraSizedToTheScreenHeight) {
    auto& object = Engine::World::Current().CreateObject("Camera");
    auto& camera = object.AddComponent<Engine::Camera>();
    object.AddComponent<StretchScreen>();
    // An orthographic size is half the visible height, so 568 shows 1136 units from bottom to top.
    // It is set as soon as the component is added, with no frame run.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 568.0f);
}

TEST_F(SpriteViewsTest, SceneGraphNamesTheChildrenFirstOfANameWins) {
    auto& root = Engine::World::Current().CreateObject("Graph");
    // The creation order fixes the child order: index 0 is the first "bg", 1 is "front" and 2 is
    // the duplicate that loses.
    for (const char* name : {"bg", "front", "bg"}) Engine::World::Current().CreateObject(name).SetParent(&root);
    auto& graph = root.AddComponent<SceneGraph>();
    EXPECT_EQ(graph.Get("bg"), &root.children()[0]->transform());
    EXPECT_TRUE(console.Contains("SceneGraph内に同一名[bg]が存在します"));
    EXPECT_EQ(graph.Get("front"), &root.children()[1]->transform());
    EXPECT_EQ(graph.Get("sky"), nullptr);
    EXPECT_TRUE(console.Contains("Layer[sky]はSceneGraphにありません"));

    auto& pet = Engine::World::Current().CreateObject("Pet");
    graph.AddObject("front", pet);
    EXPECT_EQ(pet.parent(), root.children()[1].get());
    // An unknown layer leaves the object where it was, here still under "front".
    graph.AddObject("sky", pet);
    EXPECT_EQ(pet.parent(), root.children()[1].get());
}

} // namespace
