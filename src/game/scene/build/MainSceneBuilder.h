// Builds the main scene's contents: the field through its camera, the pets' roots, the
// footer, the top controls and the three dialogs, and the scene controller wired to them.
#pragma once

namespace Engine {
class World;
}

namespace Client::Game::Scene::Build {

inline constexpr float kCanvasWidth = 640;
inline constexpr float kCanvasHeight = 1136;

void BuildMainScene(Engine::World& world);

} // namespace Client::Game::Scene::Build
