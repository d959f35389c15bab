// Facts about the running application: build kind, version, platform, language and the
// folders it keeps its data and settings in. Quit requests end the frame loop.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class Application {
public:
    // Development builds print the debug logs and carry the debug tools. The build
    // setting gives the default; --development / --release override it at run time.
    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);

    static std::string version();
    static std::string platform();
    // The user's language from the locale environment ("ja", "en", ...).
    static std::string systemLanguage();

    // Where the save store lives: $XDG_DATA_HOME/mimbleton, else ~/.local/share/mimbleton.
    static const std::filesystem::path& persistentDataPath();
    // Files that can be fetched or made again (downloaded master tables, the tweet's
    // capture): $XDG_CACHE_HOME/mimbleton, else ~/.cache/mimbleton.
    static std::filesystem::path temporaryCachePath();
    // Logs kept between runs (the analytics events): $XDG_STATE_HOME/mimbleton, else
    // ~/.local/state/mimbleton.
    static std::filesystem::path stateDataPath();
    // One folder for everything, the store, the caches and the logs (--data-dir, tests).
    static void SetPersistentDataPath(std::filesystem::path path);
    // Back to the three XDG folders above.
    static void UseDefaultFolders();
    static std::filesystem::path DefaultPersistentDataPath();
    static std::filesystem::path DefaultCachePath();
    static std::filesystem::path DefaultStatePath();
    // $XDG_CONFIG_HOME/mimbleton/settings.json, else ~/.config/mimbleton/settings.json.
    static std::filesystem::path DefaultSettingsFile();

    // A run without a window (the headless back end): nothing is handed to the desktop.
    // The runtime sets it from its display.
    static bool isHeadless();
    static void SetHeadless(bool headless);

    // An executable named `name` in an absolute folder of PATH (/usr/local/bin, /usr/bin
    // and /bin without PATH), or empty.
    static std::string FindOnPath(const std::string& name);

    // Opens a web address in the user's browser. Only http and https addresses are opened:
    // an address built from game text must not start other programs. False when refused
    // or when the desktop could not open it (no xdg-open on PATH, or SDL failed; each
    // reported as a warning). Headless, the line "open-url: ADDRESS" goes
    // to stderr instead, in every build, and no browser starts.
    static bool OpenURL(const std::string& url);

    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();
};

} // namespace Engine
