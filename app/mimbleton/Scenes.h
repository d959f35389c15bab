// The scenes the program knows, registered by name with the world.
#pragma once

namespace Engine {
class World;
}

namespace App {

inline constexpr const char* kFirstScene = "BootScene";

void RegisterScenes(Engine::World& world);
// Starts decoding the pictures of the first scenes on worker threads, so that they are ready
// by the time those scenes are built (the start's longest wait otherwise).
void PrefetchStartPictures();

} // namespace App
