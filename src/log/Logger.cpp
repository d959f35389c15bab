#include "log/Logger.h"

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "framework/debug/DebugLogWindow.h"

bool Logger::logEnabled() { return Engine::Application::isDevelopmentBuild() && Engine::Console::enabled(); }

void Logger::SetLogEnabled(bool enabled) { Engine::Console::SetEnabled(enabled); }

void Logger::Tagged(Engine::LogLevel level, std::string_view tag, const std::string& message, bool tagInWindow,
                    const Engine::GameObject* context) {
    if (!logEnabled()) return;
    std::string tagged = std::string(tag) + " : " + message;
    std::string console = context ? tagged + " (" + context->name() + ")" : tagged;
    Emit(level, console, tagInWindow ? tagged : message);
}

void Logger::Emit(Engine::LogLevel level, std::string_view consoleLine, const std::string& windowLine) {
    Engine::Console::Write(level, consoleLine);
    Client::Framework::Debugging::DebugLogWindow::Instance().Log(windowLine);
}
