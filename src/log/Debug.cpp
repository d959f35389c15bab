/*
 * Sends text already formatted by the header's templates to the engine console, and drops it
 * outside a development build.
 */
#include "log/Debug.h"

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"

bool Debug::isDebugBuild() { return Engine::Application::isDevelopmentBuild(); }

void Debug::Break() {}

void Debug::DrawLine(const Engine::Vector3&, const Engine::Vector3&, unsigned) {}

void Debug::Write(Engine::LogLevel level, std::string_view message, const Engine::GameObject* context) {
    if (!isDebugBuild()) return;
    if (!context) {
        Engine::Console::Write(level, message);
        return;
    }
    // The console links a line to its object by naming it.
    std::string line(message);
    // With the message "Fell" and an object named Cat, the line reads "Fell (Cat)".
    line += " (" + context->name() + ")";
    Engine::Console::Write(level, line);
}
