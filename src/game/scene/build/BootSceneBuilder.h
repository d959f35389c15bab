// The boot scene: a plain title over the game's colours while the start-up runs.
#pragma once

#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Client::Game::Scene::Build {

void BuildBootScene(Engine::World& world);
// The pictures the boot scene draws, for decoding ahead of it.
std::vector<std::string> BootScenePictures();

} // namespace Client::Game::Scene::Build
