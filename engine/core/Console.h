// The engine's console: where the game's log front ends write, and where the engine
// reports its own faults. Everything goes to stderr unless a test installs a sink.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Log, Warning, Error };

class Console {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // The game's console log. Dropped while the console is disabled.
    static void Write(LogLevel level, std::string_view message);

    // The engine's own faults (a store that can't be opened, a hook that threw). Written
    // whatever the build and whether or not the console is enabled: a player must see them.
    static void Report(LogLevel level, std::string_view subsystem, std::string_view message);

    // The engine logger's enabled flag.
    static bool enabled();
    static void SetEnabled(bool enabled);

    // Replaces stderr as the destination of every line; an empty sink restores stderr.
    static void SetSink(Sink sink);

    static std::string_view LevelName(LogLevel level);

    // A path as a report names it: between single quotes.
    static std::string Quoted(const std::filesystem::path& path);
};

} // namespace Engine
