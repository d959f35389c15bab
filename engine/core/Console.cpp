/*
 * Formats log lines for stderr or hands them to an installed sink. Write and Report meet in Emit,
 * and only Write looks at the enabled flag first.
 */
#include "engine/core/Console.h"

#include <cstdio>
#include <string>

namespace Engine {
namespace {

bool g_enabled = true;
Console::Sink g_sink;

void Emit(LogLevel level, std::string_view line) {
    if (g_sink) {
        // The sink gets the bare line, without the level tag and newline added below.
        g_sink(level, line);
        return;
    }
    std::string text(1, '[');
    text.append(Console::LevelName(level)).append("] ").append(line);
    text.push_back('\n');
    // The finished line goes out in one call, for example "[error] gui: no renderer" with its
    // newline.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace

void Console::Write(LogLevel level, std::string_view message) {
    if (g_enabled) Emit(level, message);
}

void Console::Report(LogLevel level, std::string_view subsystem, std::string_view message) {
    std::string line(subsystem);
    line += ": ";
    line.append(message);
    Emit(level, line);
}

bool Console::enabled() { return g_enabled; }
void Console::SetEnabled(bool enabled) { g_enabled = enabled; }
void Console::SetSink(Sink sink) { g_sink = std::move(sink); }

std::string_view Console::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the three enumerators.
    return "log";
}

std::string Console::Quoted(const std::filesystem::path& path) {
    // Appended piece by piece: `"'" + string` trips a false -Wrestrict in g++ 12 at -O2.
    std::string text(1, '\'');
    text += path.native();
    text += '\'';
    return text;
}

} // namespace Engine
