// Parsing and applying the shared launch options.
#include "launch/LaunchOptions.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/storage/KeyValueStore.h"
#include "framework/core/AMath.h"
#include "save/PlayerPrefsEx.h"

#include <charconv>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace App {
namespace {

enum class Takes { Nothing, Value };

struct OptionSpec {
    std::string_view name;
    Takes takes;
};

constexpr OptionSpec kOptions[] = {
    {"--data-dir", Takes::Value},   {"--settings", Takes::Value}, {"--now", Takes::Value},
    {"--development", Takes::Nothing}, {"--release", Takes::Nothing}, {"--help", Takes::Nothing},
    {"--version", Takes::Nothing},
};

const OptionSpec* FindOption(std::string_view name) {
    for (const auto& spec : kOptions)
        if (spec.name == name) return &spec;
    return nullptr;
}

// Records the option's effect; returns a usage message when the value is bad.
std::string Apply(std::string_view name, const std::string& value, LaunchOptions& options) {
    if (name == "--data-dir") {
        if (value.empty()) return "--data-dir needs a folder";
        options.dataDir = value;
        options.dataDirGiven = true;
    } else if (name == "--settings") {
        if (value.empty()) return "--settings needs a file";
        options.settingsFile = value;
        options.settingsGiven = true;
    } else if (name == "--now") {
        const auto seconds = ParseUnixSeconds(value);
        if (!seconds)
            return "--now needs a whole number of Unix seconds from 0 to " + std::to_string(kLastUnixSecond) +
                   ", not '" + value + "'";
        options.clockStart = *seconds;
    } else if (name == "--development") {
        options.development = true;
    } else if (name == "--release") {
        options.development = false;
    } else if (name == "--help") {
        options.help = true;
    } else if (name == "--version") {
        options.version = true;
    }
    return {};
}

} // namespace

ParsedLaunchOptions ParseLaunchOptions(std::span<const std::string> args) {
    ParsedLaunchOptions parsed;
    LaunchOptions& options = parsed.options;
    options.dataDir = Engine::Application::DefaultPersistentDataPath();
    options.settingsFile = Engine::Application::DefaultSettingsFile();

    // The first fault is kept, but the scan goes on so that a later --help still counts.
    auto fail = [&](std::string message) {
        if (parsed.error.empty()) parsed.error = std::move(message);
    };
    // A second value would silently win over the first: say so instead.
    std::set<std::string_view> seen;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            options.rest.insert(options.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (arg == "-h") {
            options.help = true;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const OptionSpec* spec = arg.starts_with("--") ? FindOption(name) : nullptr;
        // The old name of --now, said plainly rather than as an unknown option.
        if (name == "--clock-start") {
            fail("--clock-start is gone: --now UNIX_SECONDS sets the clock");
            if (equals == std::string::npos && i + 1 < args.size()) ++i;
            continue;
        }
        if (!spec) {
            options.rest.push_back(arg);
            continue;
        }
        if (!seen.insert(spec->name).second) fail(std::string(name) + " given twice");
        std::string value;
        if (spec->takes == Takes::Value) {
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                fail(std::string(name) + " needs a value");
                continue;
            }
        } else if (equals != std::string::npos) {
            fail(std::string(name) + " takes no value");
            continue;
        }
        if (auto problem = Apply(name, value, options); !problem.empty()) fail(std::move(problem));
    }
    if (seen.contains("--development") && seen.contains("--release"))
        fail("--development and --release can't be given together");

    if (options.help || options.version) parsed.error.clear();
    return parsed;
}

std::optional<std::int64_t> ParseUnixSeconds(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 0 || value > kLastUnixSecond) return std::nullopt;
    return value;
}

std::optional<int> AnswerHelpOrVersion(const LaunchOptions& options, std::string_view program, const std::string& usage,
                                       std::ostream& out) {
    if (options.help) out << usage;
    else if (options.version) out << program << ' ' << Engine::Application::version() << '\n';
    else return std::nullopt;
    return kExitOk;
}

int UsageFailure(std::ostream& err, std::string_view program, const std::string& message) {
    err << program << ": " << message << '\n' << "Try '" << program << " --help' for more information.\n";
    return kExitUsage;
}

int Failure(std::ostream& err, std::string_view program, const std::string& message) {
    err << program << ": " << message << '\n';
    return kExitFailure;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

std::string LaunchOptionsHelp() {
    return "  --data-dir DIR         one folder for the save data, the caches and the logs\n"
           "                         (default: the store in " +
           Engine::Application::DefaultPersistentDataPath().string() + ",\n"
           "                         downloads in " + Engine::Application::DefaultCachePath().string() +
           ",\n"
           "                         logs in " + Engine::Application::DefaultStatePath().string() + ")\n"
           "  --settings FILE        the settings file (default: " +
           Engine::Application::DefaultSettingsFile().string() +
           ", may be missing)\n"
           "  --development          run as a development build (debug logs on)\n"
           "  --release              run as a release build (debug logs off)\n"
           "  --now UNIX_SECONDS     the device clock starts at that second, 0 to 4294967295,\n"
           "                         and runs on from there\n"
           "  -h, --help             show this help and exit\n"
           "  --version              show the version and exit\n";
}

std::filesystem::path StoreFile(const std::filesystem::path& dataDir) { return dataDir / "prefs.db"; }

std::string Quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

LaunchResult Launch(const LaunchOptions& options) {
    if (options.development) Engine::Application::SetDevelopmentBuild(*options.development);
    if (options.clockStart) Engine::Clock::Main().StartAt(*options.clockStart);
    // Salt draws and everything else random differ from run to run.
    Client::Framework::AMath::Srand();

    try {
        Settings::Apply(Settings::Load(options.settingsFile, options.settingsGiven));
    } catch (const SettingsError& e) {
        return {kExitFailure, e.what()};
    }
    // The guarded store caches key and salts: it must take them from these settings.
    PlayerPrefsEx::Reset();

    if (options.dataDirGiven) Engine::Application::SetPersistentDataPath(options.dataDir);
    else Engine::Application::UseDefaultFolders();
    const auto file = StoreFile(options.dataDir);
    using Engine::KeyValueStore;
    if (options.storeAccess == StoreAccess::ReadOnly) {
        Engine::PlayerPrefs::Open(file, KeyValueStore::Access::Reader);
        const auto& store = Engine::PlayerPrefs::Store();
        switch (store.status()) {
        case KeyValueStore::Status::Missing: return {kExitFailure, "no store at " + Quoted(file)};
        case KeyValueStore::Status::Corrupt:
            return {kExitFailure, "the store " + Quoted(file) + " is corrupt (" + store.fault() + "); it was left as it is"};
        case KeyValueStore::Status::Unavailable:
            return {kExitFailure, "could not read the store " + Quoted(file) + " (" + store.fault() + ")"};
        default: return {};
        }
    }

    // A store opened before (tests launch many times in one process) is flushed and its lock
    // released first, so that the same folder can be locked again.
    Engine::PlayerPrefs::UseMemory();
    // Before the store is opened: a second copy of the game must not even read the herd it
    // would later write over.
    // A lock that can't be had is a refusal as a held one is: two writers on one folder lose
    // the herd, and nothing tells them apart from one.
    Engine::DataFolderLock lock(options.dataDir);
    using LockStatus = Engine::DataFolderLock::Status;
    switch (lock.status()) {
    case LockStatus::Locked: break;
    case LockStatus::Refused:
        return {kExitFailure, "the game is already running with the data folder " + Quoted(options.dataDir)};
    case LockStatus::Unsupported:
        if (Settings::Current().allowUnlockedDataFolder) {
            Engine::Console::Report(Engine::LogLevel::Warning, "store",
                                    "could not lock the data folder " + Quoted(options.dataDir) + ": " + lock.error() +
                                        "; going on without the lock, as the setting allowUnlockedDataFolder allows");
            lock = Engine::DataFolderLock();
            break;
        }
        return {kExitFailure, "could not lock the data folder " + Quoted(options.dataDir) + ": " + lock.error() +
                                  "; if no other program ever uses this folder, the setting allowUnlockedDataFolder "
                                  "lets the game go on without the lock"};
    default:
        return {kExitFailure, "could not lock the data folder " + Quoted(options.dataDir) + ": " + lock.error() +
                                  "; the store was not opened"};
    }
    // A store that can't be opened reports itself and runs in memory: the game goes on, and
    // programs that need the disk check Store().status().
    Engine::PlayerPrefs::Open(file, KeyValueStore::Access::Owner, std::move(lock));
    return {};
}

} // namespace App
