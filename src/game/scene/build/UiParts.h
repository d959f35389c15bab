// Small makers for the scene's objects: UI rectangles, images from the packaged sheets,
// labels, buttons and toggles. A missing picture leaves the element blank, never broken.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Toggle;
class World;
}

namespace Client::Game::Scene::Build {

// A sprite by path, or a frame of a sheet by "path:frame"; nullptr when it is not packaged.
std::shared_ptr<Engine::Sprite> LoadSprite(const std::string& address);

struct Place {
    Engine::Vector2 anchor{0.5f, 0.5f};
    Engine::Vector2 position{0, 0};
    Engine::Vector2 size{100, 100};
    Engine::Vector2 pivot{0.5f, 0.5f};
};

Engine::GameObject& UiElement(Engine::World& world, const std::string& name, Engine::GameObject* parent,
                              const Place& place);
// Stretched over the whole of its parent.
Engine::GameObject& UiFill(Engine::World& world, const std::string& name, Engine::GameObject* parent);
Engine::Image& AddImage(Engine::GameObject& object, const std::string& sprite, Engine::Color tint = Engine::Color::White());

struct LabelStyle {
    int size = 26;
    Engine::Color color{0.24f, 0.16f, 0.09f, 1.0f};
    Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter;
};
Engine::Text& AddLabel(Engine::World& world, const std::string& name, Engine::GameObject& parent, const Place& place,
                       const std::string& text, const LabelStyle& style = {});

// A button with a background picture, an optional icon, and an optional caption.
Engine::Button& AddButton(Engine::World& world, const std::string& name, Engine::GameObject& parent, const Place& place,
                          const std::string& background, const std::string& icon = {}, const std::string& caption = {});
// A toggle drawn as a button, with a ring that shows while it is on; with no background,
// the on picture takes the icon's place and size instead.
Engine::Toggle& AddToggle(Engine::World& world, const std::string& name, Engine::GameObject& parent, const Place& place,
                          const std::string& background, const std::string& icon, const std::string& onMark);

} // namespace Client::Game::Scene::Build
