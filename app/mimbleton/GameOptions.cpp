// Reading the game's own options, after the shared ones have taken theirs.
#include "mimbleton/GameOptions.h"

#include "game/scene/KeyBindings.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace App {
namespace {

// Succeeds only when the number takes up the entire text: "12px", " 12", "+5", an empty text and a
// value too large for T all give nothing. For a double, from_chars also reads "inf" and "nan", so
// a caller that needs a finite number has to check for it.
template <class T>
std::optional<T> Whole(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "--name=value" or "--name value"; the value, or nothing when it is missing.
std::optional<std::string> ValueOf(std::span<const std::string> rest, std::size_t& i, std::string_view name) {
    const std::string& arg = rest[i];
    // `name` was cut from the front of this same argument, so only the character after it needs
    // checking, and the length test keeps that index in range. "--script=" yields an empty value,
    // not a missing one, and the caller tells the two apart.
    if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
    if (i + 1 >= rest.size()) return std::nullopt;
    // Takes the next argument whatever it looks like, so "--run-seconds -5" reaches the range
    // check. Moving `i` onto the value lets the loop in ParseGameOptions step past it.
    return rest[++i];
}

// "--size W H": the headless frame's size in pixels.
std::string ApplySize(std::span<const std::string> rest, std::size_t& i, GameOptions& options) {
    const std::string problem = "--size needs a width and a height in pixels, each from " + std::to_string(kSmallestFrame) +
                                " to " + std::to_string(kLargestFrame);
    // Both numbers must exist before they are indexed: "--size 640" at the end of the line stops
    // here.
    if (i + 2 >= rest.size()) return problem;
    const auto width = Whole<int>(rest[i + 1]), height = Whole<int>(rest[i + 2]);
    auto fits = [](std::optional<int> side) { return side && *side >= kSmallestFrame && *side <= kLargestFrame; };
    if (!fits(width) || !fits(height)) return problem + ", not '" + rest[i + 1] + " " + rest[i + 2] + "'";
    options.frameSize = {*width, *height};
    i += 2;
    return {};
}

// `seen` holds the options met so far: each may be given once.
std::string ApplyGameOption(std::span<const std::string> rest, std::size_t& i, GameOptions& options,
                            std::set<std::string, std::less<>>& seen) {
    const std::string& arg = rest[i];
    // Without a '=' find returns npos and substr keeps the whole argument. The view points into
    // `rest`, which must stay unchanged while it is in use.
    const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    // The length comparison refuses "--headless=1" and "--size=640", since neither option takes
    // its value after a '='.
    const bool known = (name == "--headless" && name.size() == arg.size()) ||
                       (name == "--size" && name.size() == arg.size()) || name == "--run-seconds" || name == "--script";
    if (!known) return "unknown option '" + arg + "'";
    if (!seen.emplace(name).second) return std::string(name) + " given twice";
    if (name == "--headless") {
        options.headless = true;
        return {};
    }
    if (name == "--size") return ApplySize(rest, i, options);
    auto value = ValueOf(rest, i, name);
    if (!value) return std::string(name) + " needs a value";
    if (name == "--run-seconds") {
        auto seconds = Whole<double>(*value);
        // The finite test is what stops "nan", which would pass both range comparisons because
        // each is false for it.
        if (!seconds || !std::isfinite(*seconds) || *seconds < 0 ||
            *seconds > static_cast<double>(kLongestHeadlessSeconds))
            return "--run-seconds needs a number of seconds from 0 to " + std::to_string(kLongestHeadlessSeconds) +
                   " (a day of game time), not '" + *value + "'";
        options.runSeconds = *seconds;
    } else {
        if (value->empty()) return "--script needs a file";
        options.scriptFile = *value;
    }
    return {};
}

} // namespace

// Stops at the first problem and returns it in `error`, with the options read up to then still
// filled in. The shared options are copied before their error is looked at, so RunGame can answer
// a help or version request ahead of reporting a bad line.
ParsedGameOptions ParseGameOptions(std::span<const std::string> args) {
    ParsedGameOptions parsed;
    auto launch = ParseLaunchOptions(args);
    parsed.options.launch = launch.options;
    if (!launch.ok()) {
        parsed.error = launch.error;
        return parsed;
    }
    // Help and the version are always reachable, whatever else the line holds.
    if (parsed.options.launch.help || parsed.options.launch.version) return parsed;
    const std::vector<std::string> rest = std::move(parsed.options.launch.rest);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    parsed.options.launch.rest.clear();
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (std::string problem = ApplyGameOption(rest, i, parsed.options, seen); !problem.empty()) {
            parsed.error = problem;
            return parsed;
        }
    }
    // Checked after the loop so that order does not matter: "--run-seconds 5 --headless" is
    // accepted. If both options lack --headless, the --size message replaces this one.
    if (parsed.options.runSeconds && !parsed.options.headless) parsed.error = "--run-seconds needs --headless";
    // A window takes the size of the desktop's window instead.
    if (parsed.options.frameSize && !parsed.options.headless) parsed.error = "--size needs --headless";
    return parsed;
}

// The limits and the default size are written out in the text, so a change to
// kLongestHeadlessSeconds has to be repeated here by hand.
std::string GameUsage() {
    return "Usage: mimbleton [OPTIONS]\n"
           "An idle pet-raising game.\n"
           "\n"
           "Options:\n"
           "  --headless             no window and no sound; frames run as fast as they can,\n"
           "                         1/60 s of game time each\n"
           "  --run-seconds S        headless: run S seconds of frames (at most 86400),\n"
           "                         then save and quit\n"
           "  --script FILE          play the script's steps, 'at SECONDS ACTION' a line,\n"
           "                         SECONDS at most 86400\n"
           "  --size W H             headless: draw frames of W x H pixels (default 640 1136)\n" +
           LaunchOptionsHelp() +
           "\n"
           "Each option may be given once. Headless, the clock moves with the frames.\n"
           "Script actions: click PATH, tap X Y (canvas pixels from the top left),\n"
           "key NAME (any key below), type TEXT, pause, resume,\n"
           "advance-clock SECONDS, screenshot FILE, dump FILE, tap-pet ID, close-ad, quit.\n"
           "\n"
           "Keys:\n" +
           Client::Game::Scene::KeyHelp() +
           "\n"
           "Exit status: 0 fine; 1 a bad settings file, a data folder that cannot be locked,\n"
           "or a last save that failed (the herd's latest changes are lost); 2 a bad command\n"
           "line or script.\n";
}

} // namespace App
