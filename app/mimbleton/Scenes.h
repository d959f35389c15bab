// The scenes the program knows, registered by name with the world.
#pragma once

namespace Engine {
class World;
}

namespace App {

inline constexpr const char* kFirstScene = "BootScene";

void RegisterScenes(Engine::World& world);

} // namespace App
