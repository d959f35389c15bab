// Where a pet shows on the screen, for scripts and tests that touch it as a player would.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <optional>

namespace Client::Game::View {

// The screen point (pixels, origin bottom-left) over the middle of the body of the pet
// whose record id is `id`; nothing when no such pet is on the field or no camera sees it.
std::optional<Engine::Vector2> PetScreenPoint(std::int32_t id);

} // namespace Client::Game::View
