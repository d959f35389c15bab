// The log front end that also hands its lines to the sinks registered with it (the
// on-screen log window of the scene). Like Debug it prints only in a development build.
#pragma once

#include "engine/core/Console.h"
#include "log/LogText.h"

#include <functional>
#include <string>
#include <string_view>

namespace Engine {
class GameObject;
}

class Logger {
public:
    // False in a release build; otherwise the engine logger's enabled flag.
    static bool logEnabled();
    static void SetLogEnabled(bool enabled);

    // Receives every line that Logger logs, as the log window shows it. The window registers
    // one for as long as it lives, so that this front end never needs to know it.
    using Sink = std::function<void(const std::string& line)>;
    // Returns the handle that removes it again.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);

    template <class T>
    static void Log(const T& message) {
        if (logEnabled()) Emit(Engine::LogLevel::Log, LogText::Of(message), LogText::Of(message));
    }
    template <class T>
    static void Log(std::string_view tag, const T& message, const Engine::GameObject* context = nullptr) {
        Tagged(Engine::LogLevel::Log, tag, LogText::Of(message), true, context);
    }
    template <class T>
    static void LogError(const T& message) {
        LogError("", message);
    }
    template <class T>
    static void LogError(std::string_view tag, const T& message) {
        Tagged(Engine::LogLevel::Error, tag, LogText::Of(message), true, nullptr);
    }
    template <class T>
    static void LogWarning(const T& message) {
        LogWarning("", message);
    }
    // The window gets the message alone, without the tag.
    template <class T>
    static void LogWarning(std::string_view tag, const T& message) {
        Tagged(Engine::LogLevel::Warning, tag, LogText::Of(message), false, nullptr);
    }

private:
    static void Tagged(Engine::LogLevel level, std::string_view tag, const std::string& message, bool tagInWindow,
                       const Engine::GameObject* context);
    static void Emit(Engine::LogLevel level, std::string_view consoleLine, const std::string& windowLine);
};
