// The game's console log front end. It prints only in a development build; in a release
// build every call does nothing. Assertions never stop the program.
#pragma once

#include "engine/core/Console.h"
#include "log/LogText.h"

#include <string>
#include <string_view>

namespace Engine {
class GameObject;
struct Vector3;
}

class Debug {
public:
    static bool isDebugBuild();

    template <class T>
    static void Log(const T& message, const Engine::GameObject* context = nullptr) {
        Write(Engine::LogLevel::Log, LogText::Of(message), context);
    }
    template <class T>
    static void LogWarning(const T& message, const Engine::GameObject* context = nullptr) {
        Write(Engine::LogLevel::Warning, LogText::Of(message), context);
    }
    template <class T>
    static void LogError(const T& message, const Engine::GameObject* context = nullptr) {
        Write(Engine::LogLevel::Error, LogText::Of(message), context);
    }
    // The same as Log.
    template <class T>
    static void WriteLine(const T& message) {
        Log(message);
    }

    // When flag is false: logs the message as an error and breaks. Execution goes on.
    template <class T>
    static void Assert(bool flag, const T& message) {
        if (flag || !isDebugBuild()) return;
        LogError(message);
        Break();
    }

    // Would pause the editor; the desktop build has none, so it does nothing.
    static void Break();
    // Would draw in the editor's scene view; the desktop build has none.
    static void DrawLine(const Engine::Vector3& start, const Engine::Vector3& end, unsigned colour = 0xffffffffu);

private:
    static void Write(Engine::LogLevel level, std::string_view message, const Engine::GameObject* context);
};
