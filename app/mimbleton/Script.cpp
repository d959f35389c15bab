// Reading and checking scripts: every line and every number in it, before the game starts.
#include "mimbleton/Script.h"

#include "game/scene/KeyBindings.h"
#include "mimbleton/GameOptions.h"

#include "game/scene/build/MainSceneBuilder.h"
#include "launch/LaunchOptions.h"

#include "engine/core/TextFile.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

namespace App {
namespace {

using Client::Game::Scene::Build::kCanvasHeight;
using Client::Game::Scene::Build::kCanvasWidth;

// Clock steps stay inside the game's time range, so that nothing overflows when they are
// added to the clock.
constexpr double kLongestSeconds = static_cast<double>(kLastUnixSecond);

// No step lies beyond what a headless run may last.
constexpr double kLastStepSeconds = static_cast<double>(kLongestHeadlessSeconds);

// Far more lines than any session a person would script.
constexpr std::uintmax_t kLargestScript = 4u * 1024u * 1024u;

// Both ends count as inside, so a tap on the canvas's far edge or a step of 0 seconds passes.
bool Within(double value, double low, double high) { return value >= low && value <= high; }

// The carriage return goes too, so a script saved with Windows line ends reads the same. The
// result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The next word and what follows it.
std::pair<std::string_view, std::string_view> Split(std::string_view text) {
    // Trimmed first, or a leading blank would give an empty word. The rest comes back trimmed as
    // well, so any run of spaces or tabs parts two words, and it is empty after the last word.
    text = Trim(text);
    const auto space = text.find_first_of(" \t");
    if (space == std::string_view::npos) return {text, {}};
    return {text.substr(0, space), Trim(text.substr(space))};
}

// The whole text must be one finite number: "1.5s" is refused because reading stops at the "s".
// from_chars also accepts "inf" and "nan", which would slip through or upset later range checks,
// hence the isfinite test.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fills the step from the action's arguments; returns what is wrong, or nothing.
std::optional<std::string> ReadArguments(std::string_view verb, std::string_view rest, ScriptStep& step) {
    // The two helpers below cover the actions with a plain shape: this one refuses any argument,
    // so a stray word after "quit" is an error instead of being ignored.
    auto none = [&](ScriptAction action) -> std::optional<std::string> {
        step.action = action;
        if (!rest.empty()) return std::string(verb) + " takes no arguments";
        return std::nullopt;
    };
    // Takes the rest of the line as one argument, so paths, file names and typed text may hold
    // spaces; only the blanks around it are lost.
    auto text = [&](ScriptAction action, const char* what) -> std::optional<std::string> {
        step.action = action;
        if (rest.empty()) return std::string(verb) + " needs " + what;
        step.text = std::string(rest);
        return std::nullopt;
    };
    if (verb == "click") return text(ScriptAction::Click, "the path of a control");
    if (verb == "type") return text(ScriptAction::Type, "a text");
    if (verb == "screenshot") return text(ScriptAction::Screenshot, "a file");
    if (verb == "dump") return text(ScriptAction::Dump, "a file");
    if (verb == "pause") return none(ScriptAction::Pause);
    if (verb == "resume") return none(ScriptAction::Resume);
    if (verb == "quit") return none(ScriptAction::Quit);
    if (verb == "close-ad") return none(ScriptAction::CloseAd);
    if (verb == "key") {
        step.action = ScriptAction::Key;
        // Every key the game binds, by the name the help text gives it.
        if (auto key = Client::Game::Scene::KeyNamed(rest)) {
            step.key = *key;
            return std::nullopt;
        }
        return "key takes one of " + Client::Game::Scene::KeyNames();
    }
    if (verb == "tap") {
        step.action = ScriptAction::Tap;
        // The second part is everything after the first word, so an extra argument is caught too:
        // "tap 10 20 30" leaves "20 30", which is not a number.
        auto [first, second] = Split(rest);
        auto x = Number(first), y = Number(second);
        if (!x || !y) return "tap needs X and Y in canvas pixels";
        if (!Within(*x, 0, kCanvasWidth) || !Within(*y, 0, kCanvasHeight))
            return "tap needs X from 0 to " + std::to_string(static_cast<int>(kCanvasWidth)) + " and Y from 0 to " +
                   std::to_string(static_cast<int>(kCanvasHeight)) + " (canvas pixels)";
        step.x = *x;
        step.y = *y;
        return std::nullopt;
    }
    if (verb == "advance-clock") {
        step.action = ScriptAction::AdvanceClock;
        auto seconds = Number(rest);
        // Fractions are fine, but a negative number is refused: a script can only move the clock
        // forwards.
        if (!seconds || !Within(*seconds, 0, kLongestSeconds))
            return "advance-clock needs a number of seconds from 0 to " + std::to_string(kLastUnixSecond);
        step.x = *seconds;
        return std::nullopt;
    }
    if (verb == "tap-pet") {
        step.action = ScriptAction::TapPet;
        std::int32_t id = 0;
        // Read as an integer, not through Number: "3.5" stops at the dot and is refused, and an id
        // too large for 32 bits comes back as an error instead of wrapping.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
        if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() || id < 0)
            return "tap-pet needs a pet id from 0 to " + std::to_string(std::numeric_limits<std::int32_t>::max());
        step.petId = id;
        return std::nullopt;
    }
    // A line with a time but no action, such as "at 5", ends here with an empty name.
    return "unknown action '" + std::string(verb) + "'";
}

} // namespace

// Stops at the first bad line. The origin only labels the error message; nothing is opened here.
ParsedScript ParseScript(const std::string& text, const std::string& origin) {
    ParsedScript script;
    std::istringstream lines(text);
    std::string line;
    // Counts every line from 1, skipped ones included, so the number matches what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string_view content = Trim(line);
        // The line is trimmed before the test, so an indented '#' starts a comment as well. A '#'
        // later in the line belongs to the step.
        if (content.empty() || content.front() == '#') continue;
        // Drops the steps already read, so the caller gets either a whole script or an error with
        // no steps.
        auto fail = [&](const std::string& what) {
            script.error = origin + ":" + std::to_string(number) + ": " + what;
            script.steps.clear();
            return script;
        };
        // Each Split peels one word off the front: "at 2.5 tap 100 200" gives "at", then "2.5",
        // then the verb "tap" with the arguments "100 200". These are views into the line, which
        // the next getline overwrites, so a step keeps its own copy of its text.
        auto [at, rest] = Split(content);
        auto [seconds, action] = Split(rest);
        auto time = Number(seconds);
        if (at != "at" || !time || *time < 0) return fail("expected 'at SECONDS ACTION'");
        if (*time > kLastStepSeconds)
            return fail("the step's time must be at most " + std::to_string(kLongestHeadlessSeconds) +
                        " seconds (a day of game time)");
        auto [verb, arguments] = Split(action);
        ScriptStep step;
        step.at = *time;
        step.line = number;
        if (auto problem = ReadArguments(verb, arguments, step)) return fail(*problem);
        script.steps.push_back(std::move(step));
    }
    // The player walks the steps with one index and stops at the first that is not yet due, so
    // they must be in time order. Being stable, the sort lets steps with equal times run in the
    // order they were written.
    std::stable_sort(script.steps.begin(), script.steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return script;
}

ParsedScript LoadScript(const std::string& file) {
    // Only a regular file: a FIFO would wait for a writer, a device would never end.
    const Engine::TextFile::Result text = Engine::TextFile::Read(file, kLargestScript);
    // A file that can't be read gives the reader's own message, without a line number, and no
    // steps.
    if (!text.ok()) return {{}, text.error};
    return ParseScript(text.text, file);
}

} // namespace App
