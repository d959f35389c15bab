#include "game/scene/build/BootSceneBuilder.h"

#include "game/scene/BootScene.h"
#include "game/scene/build/MainSceneBuilder.h"
#include "game/scene/build/UiParts.h"

#include "framework/debug/DebugLogWindow.h"

#include "engine/camera/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Client::Game::Scene::Build {

void BuildBootScene(Engine::World& world) {
    Engine::GameObject& eye = world.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Engine::Camera>().backgroundColor = {0.96f, 0.87f, 0.66f, 1};
    Engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>().SetReferenceResolution({kCanvasWidth, kCanvasHeight});
    canvas.AddComponent<Engine::RectTransform>();
    AddImage(UiElement(world, "Logo", &canvas, {{0.5f, 0.5f}, {0, 80}, {256, 256}}), "Sprites/Squirrel:idle_0");
    // The title is Latin: it is set in the proportional Latin face, with a soft light rim.
    AddLabel(world, "Title", canvas, {{0.5f, 0.5f}, {0, -100}, {600, 90}}, "Mimbleton",
             {64, {0.45f, 0.25f, 0.1f, 1}, Engine::TextAnchor::MiddleCenter})
        .SetOutline({1, 0.97f, 0.88f, 1}, 5);
    // Takes the boot scene's Logger lines ("BootScene") in a development build.
    world.CreateObject("DebugLogWindow").AddComponent<Framework::Debugging::DebugLogWindow>();
    world.CreateObject("BootScene").AddComponent<BootScene>();
}

std::vector<std::string> BootScenePictures() { return {"Sprites/Squirrel"}; }

} // namespace Client::Game::Scene::Build
