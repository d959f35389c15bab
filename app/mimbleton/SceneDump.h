// The scene tree as JSON, for scripts and tests: one entry per object with its path, whether
// it is active in the hierarchy, the text of text controls, and where it is on the screen.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {
class World;
}

namespace App {

std::string DumpScene(const Engine::World& world);
bool WriteSceneDump(const Engine::World& world, const std::filesystem::path& file);

} // namespace App
