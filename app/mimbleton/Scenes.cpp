/*
 * Ties each scene's name to the builder function that makes it, and joins the picture lists of
 * both scenes into one, so that a single prefetch call covers them all.
 */
#include "mimbleton/Scenes.h"

#include "game/scene/build/BootSceneBuilder.h"
#include "game/scene/build/MainSceneBuilder.h"

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace App {

void RegisterScenes(Engine::World& world) {
    world.RegisterScene("BootScene", Client::Game::Scene::Build::BuildBootScene);
    world.RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
}

void PrefetchStartPictures() {
    auto pictures = Client::Game::Scene::Build::BootScenePictures();
    for (auto& picture : Client::Game::Scene::Build::MainScenePictures()) pictures.push_back(std::move(picture));
    Engine::Texture::Prefetch(pictures);
}

} // namespace App
