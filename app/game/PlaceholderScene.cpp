/*
 * Builds a small scene in code, a camera with a green background and a canvas with a centred
 * title, and registers its builder with the world under the first scene's name.
 */
#include "game/PlaceholderScene.h"

#include "engine/camera/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace App {
namespace {

void BuildPlaceholder(Engine::World& world) {
    auto& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Engine::Camera>().backgroundColor = {0.55f, 0.78f, 0.42f, 1.0f};
    world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::RectTransform>();
    auto& title = world.CreateObject("Title");
    title.SetParent(&canvas, false);
    // The alignment below centres the text within this box, so the box must stay large enough for
    // the title at its font size.
    title.AddComponent<Engine::RectTransform>().SetSizeDelta({600, 120});
    auto& text = title.AddComponent<Engine::Text>();
    text.SetText("Mimbleton");
    text.SetFontSize(64);
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    text.SetColor(Engine::Color::White());
}

} // namespace

void RegisterScenes(Engine::World& world) { world.RegisterScene(kFirstScene, BuildPlaceholder); }

} // namespace App
