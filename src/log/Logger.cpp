// Logger's console lines and the sinks that take them on.
#include "log/Logger.h"

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"

#include <utility>
#include <vector>

namespace {

struct SinkEntry {
    int handle;
    Logger::Sink sink;
};

// A local static is built on first use, so a sink can be added even while other globals are still
// being initialised.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

// Counts up and is not reset, so the handle of a removed sink is not given to a later one.
int nextHandle = 1;

} // namespace

bool Logger::logEnabled() { return Engine::Application::isDevelopmentBuild() && Engine::Console::enabled(); }

void Logger::SetLogEnabled(bool enabled) { Engine::Console::SetEnabled(enabled); }

// The object's name goes to the console line only. An empty tag still leaves its separator, so "x"
// becomes " : x".
void Logger::Tagged(Engine::LogLevel level, std::string_view tag, const std::string& message, bool tagInWindow,
                    const Engine::GameObject* context) {
    if (!logEnabled()) return;
    std::string tagged = std::string(tag) + " : " + message;
    std::string console = context ? tagged + " (" + context->name() + ")" : tagged;
    Emit(level, console, tagInWindow ? tagged : message);
}

void Logger::Emit(Engine::LogLevel level, std::string_view consoleLine, const std::string& windowLine) {
    Engine::Console::Write(level, consoleLine);
    // A copy: a sink may add or remove sinks while it runs.
    const std::vector<SinkEntry> sinks = Sinks();
    // Because of the copy, a sink removed by an earlier one still gets this line, and one added
    // meanwhile starts with the next.
    for (const SinkEntry& entry : sinks)
        if (entry.sink) entry.sink(windowLine);
}

int Logger::AddSink(Sink sink) {
    const int handle = nextHandle++;
    Sinks().push_back({handle, std::move(sink)});
    return handle;
}

void Logger::RemoveSink(int handle) {
    std::erase_if(Sinks(), [handle](const SinkEntry& entry) { return entry.handle == handle; });
}
