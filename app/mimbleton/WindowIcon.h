// The window's icon: the squirrel's own drawing, as the desktop entry's icons are.
#pragma once

namespace Engine {
class Display;
}

namespace App {

// Gives a window its icon; nothing headless or when the drawing cannot be read.
void SetWindowIcon(Engine::Display& display);

} // namespace App
