// The scene tree as JSON, for scripts and tests: one entry per object with its path, whether
// it is active in the hierarchy, the text of text controls, and where it is on the screen.
#pragma once

#include "engine/math/Color.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {
class GameObject;
class World;
}

namespace App {

std::string DumpScene(const Engine::World& world);
bool WriteSceneDump(const Engine::World& world, const std::filesystem::path& file);

// Where an active object is drawn this frame, in canvas pixels from the top left of the
// canvas ({x, y, width, height}): a UI element's placement by its layout, a sprite's bounds
// through the camera. Nothing for an object with neither, or one that is not drawn.
// Taken from the layout, not from a drawn picture, so it holds in frames that draw nothing.
std::optional<Engine::Rect> ScreenRectOf(const Engine::GameObject& object, const Engine::World& world);

} // namespace App
