// The game's command line: the options every program shares (--now among them), and the
// game's own (--headless, --run-seconds, --script).
#pragma once

#include "launch/LaunchOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace App {

// The longest a headless run or a script may last, in game seconds: a day, which headless
// plays in minutes. Anything longer is a mistake that would hold the machine for hours.
inline constexpr std::int64_t kLongestHeadlessSeconds = 86'400;

struct GameOptions {
    LaunchOptions launch;
    // No window and no sound; frames run as fast as the machine allows, 1/60 s of game
    // time each.
    bool headless = false;
    // Seconds of frames to run headless before the pause step and quitting.
    std::optional<double> runSeconds;
    std::string scriptFile;
    // Headless: the frame's width and height in pixels (unset: the phone's 640 x 1136).
    std::optional<std::pair<int, int>> frameSize;
};

inline constexpr int kSmallestFrame = 16;
inline constexpr int kLargestFrame = 8192;

struct ParsedGameOptions {
    GameOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};

ParsedGameOptions ParseGameOptions(std::span<const std::string> args);
std::string GameUsage();

} // namespace App
