/*
 * Answers questions about the running program from plain file-level variables, the environment and
 * the build's macros, and hands web addresses to the desktop. The data, cache and state folders
 * depend on two variables that change together: an explicit data path sends all three to one
 * folder, otherwise each is worked out from its own XDG variable. The settings file stays outside
 * that switch. Opening an address goes through a prefix and whitespace check first, then the
 * headless branch, then the search of PATH, and only then SDL.
 */
#include "engine/core/Application.h"

#include "engine/core/Console.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace Engine {
namespace {

bool g_development = MIMBLETON_DEVELOPMENT_DEFAULT;
bool g_quit = false;
bool g_headless = false;
std::optional<std::filesystem::path> g_dataPath;
// Set with the data path: the caches and logs go into the same folder.
bool g_oneFolder = false;

// An XDG base folder: the variable when it holds an absolute path, else ~/fallback.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    // A relative value is passed over as if unset: XDG_DATA_HOME=data gives ~/.local/share, not a
    // folder under the working one.
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    // Without a usable HOME the folder is relative to the working one, as in ./.cache.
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
    // The first variable that is set and not empty decides, so LC_ALL=ja_JP.UTF-8 wins over
    // LANG=en_US.UTF-8 and gives "ja".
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
    // Worked out once and kept, so a later change of the environment goes unseen until
    // UseDefaultFolders. The reference returned points into g_dataPath and must not be held across
    // that call.
    if (!g_dataPath) g_dataPath = DefaultPersistentDataPath();
    return *g_dataPath;
}

// g_oneFolder is true only while g_dataPath holds a value, which makes the dereference valid. A
// path that persistentDataPath filled in by itself leaves the flag false, so the cache keeps its
// own XDG folder.
std::filesystem::path Application::temporaryCachePath() { return g_oneFolder ? *g_dataPath : DefaultCachePath(); }
std::filesystem::path Application::stateDataPath() { return g_oneFolder ? *g_dataPath : DefaultStatePath(); }

void Application::SetPersistentDataPath(std::filesystem::path path) {
    g_dataPath = std::move(path);
    g_oneFolder = true;
}

void Application::UseDefaultFolders() {
    g_dataPath.reset();
    g_oneFolder = false;
}

std::filesystem::path Application::DefaultPersistentDataPath() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "mimbleton";
}

std::filesystem::path Application::DefaultCachePath() { return XdgFolder("XDG_CACHE_HOME", ".cache") / "mimbleton"; }

std::filesystem::path Application::DefaultStatePath() {
    return XdgFolder("XDG_STATE_HOME", ".local/state") / "mimbleton";
}

std::filesystem::path Application::DefaultSettingsFile() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "mimbleton" / "settings.json";
}

bool Application::isHeadless() { return g_headless; }
void Application::SetHeadless(bool headless) { g_headless = headless; }

std::string Application::FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        // At the last entry colon is npos and substr takes all that is left, so that folder is
        // still tried before the loop returns empty.
        const std::string folder(rest.substr(0, colon));
        // Only absolute folders: an empty or relative entry would mean the working folder.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = folder + "/" + name;
            std::error_code error;
            // The error_code overload makes a missing folder a plain "no" instead of an exception.
            // The regular-file test is needed beside access, since a folder can carry the execute
            // bit too.
            if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

bool Application::OpenURL(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \n\r\t") != std::string::npos) {
        Console::Report(LogLevel::Warning, "application", "refused to open a non-web address");
        return false;
    }
    // Comes after the address check, so a headless run refuses the same addresses, and before the
    // PATH search, so it needs no xdg-open.
    if (g_headless) {
        // One write, so that the line stays whole beside other output.
        const std::string line = "open-url: " + url + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return true;
    }
    // SDL hands the address to xdg-open from a process it does not wait for: without the
    // program it would report success, and nothing would open.
    if (FindOnPath("xdg-open").empty()) {
        Console::Report(LogLevel::Warning, "application",
                        "could not open the address: no xdg-open on PATH (package xdg-utils)");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Console::Report(LogLevel::Warning, "application", std::string("could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Only raises a flag, which stays up until ClearQuitRequest; whoever polls quitRequested does the
// stopping.
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuitRequest() { g_quit = false; }

} // namespace Engine
