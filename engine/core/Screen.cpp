/*
 * Holds the screen size in two process-wide integers, raising any width or height below 1 to 1.
 */
#include "engine/core/Screen.h"

namespace Engine {
namespace {

int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;

} // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetSize(int width, int height) {
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
}

} // namespace Engine
