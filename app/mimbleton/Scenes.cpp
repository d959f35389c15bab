#include "mimbleton/Scenes.h"

#include "game/scene/build/BootSceneBuilder.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "engine/scene/World.h"

namespace App {

void RegisterScenes(Engine::World& world) {
    world.RegisterScene("BootScene", Client::Game::Scene::Build::BuildBootScene);
    world.RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
}

} // namespace App
