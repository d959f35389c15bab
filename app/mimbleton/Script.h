// Scripts that drive the game for tests, screenshots and players' bug reports: one step a
// line, "at SECONDS ACTION ARGS", with times in game seconds from the start. A script is
// read and checked whole before the game starts, so a bad line writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

enum class ScriptAction { Click, Tap, Key, Type, Pause, Resume, AdvanceClock, Screenshot, Dump, TapPet, Quit, CloseAd };

struct ScriptStep {
    double at = 0.0;
    ScriptAction action = ScriptAction::Quit;
    std::string text;  // click: the path end; type: the text; screenshot, dump: the file
    double x = 0.0, y = 0.0;  // tap: canvas pixels from the top left; advance-clock: x is the seconds
    std::int32_t petId = 0;   // tap-pet
    std::int32_t key = 0;     // key: the SDL keycode
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;  // in time order (a stable sort of the lines)
    std::string error;              // "FILE:LINE: what is wrong", empty when fine
    bool ok() const { return error.empty(); }
};

// Empty lines and lines starting with '#' are skipped.
ParsedScript ParseScript(const std::string& text, const std::string& origin);
ParsedScript LoadScript(const std::string& file);

} // namespace App
