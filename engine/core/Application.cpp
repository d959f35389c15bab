#include "engine/core/Application.h"

#include "engine/core/Console.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace Engine {
namespace {

bool g_development = MIMBLETON_DEVELOPMENT_DEFAULT;
bool g_quit = false;
bool g_headless = false;
std::optional<std::filesystem::path> g_dataPath;

// An XDG base folder: the variable when it holds an absolute path, else ~/fallback.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    std::filesystem::path base = (home && *home) ? home : ".";
    return base / fallback;
}

} // namespace

bool Application::isDevelopmentBuild() { return g_development; }
void Application::SetDevelopmentBuild(bool development) { g_development = development; }

std::string Application::version() { return MIMBLETON_VERSION; }
std::string Application::platform() {
#ifdef __EMSCRIPTEN__
    return "WebGL";
#else
    return "Linux";
#endif
}

std::string Application::systemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale = value;
        if (locale == "C" || locale == "POSIX") return "en";
        return locale.substr(0, locale.find_first_of("_.@"));
    }
    return "en";
}

const std::filesystem::path& Application::persistentDataPath() {
    if (!g_dataPath) g_dataPath = DefaultPersistentDataPath();
    return *g_dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) { g_dataPath = std::move(path); }

std::filesystem::path Application::DefaultPersistentDataPath() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "mimbleton";
}

std::filesystem::path Application::DefaultSettingsFile() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "mimbleton" / "settings.json";
}

bool Application::isHeadless() { return g_headless; }
void Application::SetHeadless(bool headless) { g_headless = headless; }

bool Application::OpenURL(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \n\r\t") != std::string::npos) {
        Console::Report(LogLevel::Warning, "application", "refused to open a non-web address");
        return false;
    }
    if (g_headless) {
        // One write, so that the line stays whole beside other output.
        const std::string line = "open-url: " + url + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Console::Report(LogLevel::Warning, "application", std::string("could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuitRequest() { g_quit = false; }

} // namespace Engine
