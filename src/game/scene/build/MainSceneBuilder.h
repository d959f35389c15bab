// Builds the main scene's contents: the field through its camera, the pets' roots, the
// footer, the top controls and the three dialogs, and the scene controller wired to them.
#pragma once

#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Client::Game::Scene::Build {

inline constexpr float kCanvasWidth = 640;
inline constexpr float kCanvasHeight = 1136;

void BuildMainScene(Engine::World& world);
// The pictures the main scene draws from its first frame (its pets' template included; an
// acorn's comes with the first one thrown), for decoding ahead of it.
std::vector<std::string> MainScenePictures();

} // namespace Client::Game::Scene::Build
