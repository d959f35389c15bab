// The scenes the program knows. Until the game's own scenes exist, the first scene is a
// plain field with the game's name, so the window, the scripts and the tests have
// something to run.
#pragma once

namespace Engine {
class World;
}

namespace App {

inline constexpr const char* kFirstScene = "MainScene";

void RegisterScenes(Engine::World& world);

} // namespace App
