// The error box, through SDL (which needs no initialisation for it).
#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace Engine {
namespace {

// A variable set to nothing counts as unset.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Either display variable is enough, but naming one of SDL's windowless drivers overrules both.
bool HasDesktop() {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // string_view cannot be built from a null pointer, so an unset variable needs the fallback.
    const std::string_view name = driver ? driver : "";
    return name != "offscreen" && name != "dummy";
}

} // namespace

bool ShowErrorBox(const std::string& title, const std::string& text) {
    if (!HasDesktop()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace Engine
