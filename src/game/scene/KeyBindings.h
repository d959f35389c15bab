// The keys the game answers to: one for each footer control, and the ones that work a
// dialog or a name being typed. The help text, the README and the scripts' `key NAME` all
// read this one table.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <string_view>

namespace Client::Game::Scene {

struct KeyBinding {
    std::string_view name;     // as a script names it: "space", "n", "tab"
    SDL_Keycode key;
    std::string_view control;  // the footer or top control it presses, empty for the others
    std::string_view what;     // what it does, for the help text
};

// Every key the game binds, footer keys first.
const KeyBinding* KeyBindingsBegin();
const KeyBinding* KeyBindingsEnd();
// The key a script names, if the game binds it.
std::optional<SDL_Keycode> KeyNamed(std::string_view name);
// The names, "space, n, g, ..." for messages.
std::string KeyNames();
// One line a key, for --help.
std::string KeyHelp();

} // namespace Client::Game::Scene
