// The thin component bases: mirror and scale, UI position and size, the cached image.
#include "framework/core/RectTransformBehaviour.h"
#include "framework/core/TransformBehaviour.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Client::Framework::View;

// Puts one of the component bases on a fresh Panel object, drives it through its setters and reads
// the outcome back from the engine's own transform, rectangle or image. The engine components are
// added before the behaviour that uses them.
class ComponentBasesTest : public Testing::EngineTest {
protected:
    Engine::GameObject& object = Engine::World::Current().CreateObject("Panel");
};

TEST_F(ComponentBasesTest, MirrorIsANegativeXScaleThatSurvivesRescaling) {
    auto& behaviour = object.AddComponent<TransformBehaviour>();
    behaviour.SetScale({2, 3, 4});
    behaviour.SetFlip(true);
    EXPECT_EQ(object.transform().localScale(), (Engine::Vector3{-2, 3, 4}));
    EXPECT_TRUE(behaviour.flip());
    // The mirror is remembered apart from the scale: a new scale of 5 is stored as -5 on x while
    // flipped, and unflipping brings back 5 rather than the earlier 2.
    behaviour.SetScale({5, 5, 5});
    EXPECT_EQ(object.transform().localScale(), (Engine::Vector3{-5, 5, 5}));
    behaviour.SetFlip(false);
    EXPECT_EQ(object.transform().localScale(), (Engine::Vector3{5, 5, 5}));
}

TEST_F(ComponentBasesTest, UiBasesReadAndWriteTheRectangleAndImage) {
    auto& rect = object.AddComponent<Engine::RectTransform>();
    auto& image = object.AddComponent<Engine::Image>();
    auto& behaviour = object.AddComponent<UIImageBehaviour>();
    behaviour.SetPosition({10, -20});
    behaviour.SetSize({300, 40});
    EXPECT_EQ(rect.anchoredPosition(), (Engine::Vector2{10, -20}));
    EXPECT_EQ(behaviour.size(), (Engine::Vector2{300, 40}));
    // Scale and mirror go to the transform, separately from the size set on the rectangle.
    behaviour.SetScale({2, 3, 4});
    behaviour.SetFlip(true);
    EXPECT_EQ(object.transform().localScale(), (Engine::Vector3{-2, 3, 4}));
    auto sprite = std::make_shared<Engine::Sprite>("s", Engine::Texture::Solid(2, 2, Engine::Color::White()),
                                                   Engine::Rect{0, 0, 2, 2});
    behaviour.SetImage(sprite);
    EXPECT_EQ(image.sprite(), sprite);
    EXPECT_EQ(behaviour.cachedImage(), &image);
}

TEST_F(ComponentBasesTest, WithoutARectangleTheUiBaseDoesNothing) {
    auto& behaviour = object.AddComponent<RectTransformBehaviour>();
    behaviour.SetPosition({1, 1});
    // The setter is dropped and the getter answers zero, so a position of zero alone does not tell
    // whether a rectangle exists.
    EXPECT_EQ(behaviour.position(), (Engine::Vector2{0, 0}));
    EXPECT_EQ(behaviour.cachedRectTransform(), nullptr);
}

} // namespace
