// A message for a player who may not be looking at any terminal: SDL's simple message box,
// shown only where there is a desktop to show it on.
#pragma once

#include <string>

namespace Engine {

// Shows an error box with `text` under `title` and waits for the player to close it. Does
// nothing (false) without a desktop display (no DISPLAY or WAYLAND_DISPLAY, or SDL told to
// draw off screen), or when SDL can't show one.
bool ShowErrorBox(const std::string& title, const std::string& text);

} // namespace Engine
