/*
 * Keeps the game's keyboard controls in one table and derives everything else from it: the range
 * for walking the bindings, the lookup from a name to a key code, the list of names and the help
 * text. A row added to the table therefore shows up in all of them.
 */
#include "game/scene/KeyBindings.h"

#include <algorithm>
#include <iterator>

namespace Client::Game::Scene {
namespace {

// Row order is the order of the names and the help. Two names may share a key, as "escape" and
// "back" do, but a repeated name would only ever find its first row.
constexpr KeyBinding kBindings[] = {
    {"space", SDLK_SPACE, "EatButton", "throw an acorn"},
    {"n", SDLK_n, "NameToggle", "show or hide the names"},
    {"g", SDLK_g, "ParamToggle", "show or hide the gauges (hunger, stress)"},
    {"t", SDLK_t, "TweetButton", "tweet"},
    {"w", SDLK_w, "CenterButton", "whistle the pets to the middle"},
    {"m", SDLK_m, "BGMToggle", "music on or off"},
    {"tab", SDLK_TAB, {}, "a dialog: the next button (Shift+Tab the one before)"},
    {"return", SDLK_RETURN, {}, "a dialog: press the focused button; a name: decide"},
    {"kp_enter", SDLK_KP_ENTER, {}, "as return"},
    {"escape", SDLK_ESCAPE, {}, "a name: end the edit; a dialog: answer no or close it; else save and quit"},
    {"back", SDLK_ESCAPE, {}, "as escape (a phone's back key, Escape on the desktop)"},
    {"backspace", SDLK_BACKSPACE, {}, "a name: erase the character before the caret"},
    {"delete", SDLK_DELETE, {}, "a name: erase the character after the caret"},
    {"left", SDLK_LEFT, {}, "a name: the caret one character left (Shift: select)"},
    {"right", SDLK_RIGHT, {}, "a name: the caret one character right (Shift: select)"},
    {"home", SDLK_HOME, {}, "a name: the caret to the start (Shift: select)"},
    {"end", SDLK_END, {}, "a name: the caret to the end (Shift: select); Ctrl+A, C, X, V: select all, copy, cut, paste"},
};

} // namespace

const KeyBinding* KeyBindingsBegin() { return std::begin(kBindings); }
// One past the last row; not to be dereferenced.
const KeyBinding* KeyBindingsEnd() { return std::end(kBindings); }

// The match is exact and case-sensitive: "tab" is found, "Tab" gives nullopt.
std::optional<SDL_Keycode> KeyNamed(std::string_view name) {
    for (const KeyBinding& binding : kBindings)
        if (binding.name == name) return binding.key;
    return std::nullopt;
}

std::string KeyNames() {
    std::string names;
    for (const KeyBinding& binding : kBindings) {
        if (!names.empty()) names += ", ";
        names += binding.name;
    }
    return names;
}

std::string KeyHelp() {
    std::string help;
    for (const KeyBinding& binding : kBindings) {
        std::string line = "  " + std::string(binding.name);
        // Pads to column 13, or one space past a longer name: "  space" grows from 7 to 13
        // characters.
        line.resize(std::max<std::size_t>(line.size() + 1, 13), ' ');
        help += line + std::string(binding.what) + "\n";
    }
    return help;
}

} // namespace Client::Game::Scene
