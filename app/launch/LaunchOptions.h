// The command-line options every Mimbleton program shares (data folder, settings file,
// build kind, --now, --help, --version) and the launch step that puts them in force.
#pragma once

#include "engine/core/Clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace App {

// Exit codes of every program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a bad settings file, a store fault, the data folder in use or unlockable
inline constexpr int kExitUsage = 2;    // a bad command line

// The game's time range: stored times are unsigned 32-bit Unix seconds (until 2106), so
// every clock setting must stay within 0..kLastUnixSecond, where the clock stops.
inline constexpr std::int64_t kLastUnixSecond = Engine::Clock::kLastSecond;

// How a program uses the save store; set by the program, not by the command line.
enum class StoreAccess {
    // The game and the tool's writes: the data folder's lock first, then the store opened to
    // write. A lock held by another program, or one that can't be had at all (its file a
    // folder or closed to the player, a file system without locks unless the setting
    // allowUnlockedDataFolder allows that), is refused with kExitFailure, nothing opened.
    Exclusive,
    // The tool's reads: no lock, and nothing created, moved or changed; a missing, corrupt or
    // unreadable store is a fault (kExitFailure).
    ReadOnly,
};

struct LaunchOptions {
    std::filesystem::path dataDir;
    // --data-dir: the caches and logs go into the same folder as the store.
    bool dataDirGiven = false;
    std::filesystem::path settingsFile;
    // A settings file named on the command line must exist; the default one may not.
    bool settingsGiven = false;
    // Unset: the build's own flag stays.
    std::optional<bool> development;
    // --now: the device clock starts at that second and runs on (headless, the game moves it
    // with its frames instead). Unset: the system's clock.
    std::optional<std::int64_t> clockStart;
    bool help = false;
    bool version = false;
    StoreAccess storeAccess = StoreAccess::Exclusive;
    // What the common options don't know, in order, for the program to parse. A "--"
    // stops the common parsing; it is kept here with everything after it.
    std::vector<std::string> rest;
};

struct ParsedLaunchOptions {
    LaunchOptions options;
    // Empty when the command line was fine.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Both "--opt VALUE" and "--opt=VALUE" work.
// Defaults come from Engine::Application. An option given twice, and --development with
// --release, are errors. With --help or --version the parse succeeds whatever else is
// wrong, so that help is always reachable.
ParsedLaunchOptions ParseLaunchOptions(std::span<const std::string> args);
std::vector<std::string> ArgumentsOf(int argc, char** argv);
// A whole number of Unix seconds within the game's time range, for --now and the like;
// nothing when the text is anything else.
std::optional<std::int64_t> ParseUnixSeconds(std::string_view text);

// Prints the usage or the version when the line asks for one, and gives the exit code;
// nothing when it asks for neither.
std::optional<int> AnswerHelpOrVersion(const LaunchOptions& options, std::string_view program, const std::string& usage,
                                       std::ostream& out);

// A bad command line: the message after the program's name, and where help is; kExitUsage.
int UsageFailure(std::ostream& err, std::string_view program, const std::string& message);
// A fault: the message after the program's name; kExitFailure.
int Failure(std::ostream& err, std::string_view program, const std::string& message);

// The common options' lines for a program's --help text.
std::string LaunchOptionsHelp();

struct LaunchResult {
    int exitCode = kExitOk;
    std::string error;  // names the file (and the setting) at fault
    bool ok() const { return exitCode == kExitOk; }
};

// Applies the options in order: build kind, clock (and seeds the shared generator from
// it), settings, data folder, then opens the save store <data dir>/prefs.db as
// options.storeAccess says. Stops at the first fault; nothing exits the process. For
// Exclusive access, a store that can't be opened is no fault: it runs in memory (or read
// from a file it can't write) and says so (KeyValueStore::savesFailing()).
LaunchResult Launch(const LaunchOptions& options);

// A path in single quotes, as the programs' messages name files and folders.
std::string Quoted(const std::filesystem::path& path);

// Where the store of a data folder lives.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

} // namespace App
