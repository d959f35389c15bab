// The boot scene: a plain title over the game's colours while the start-up runs.
#pragma once

namespace Engine {
class World;
}

namespace Client::Game::Scene::Build {

void BuildBootScene(Engine::World& world);

} // namespace Client::Game::Scene::Build
