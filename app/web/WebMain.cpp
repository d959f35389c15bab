// mimbleton in a browser tab: the same launch and scenes as the desktop game, driven by the
// page's animation frames instead of a loop of its own. The page (web/page.js) mounts the
// data folder on IndexedDB before this runs and calls the exported functions below.
#include "mimbleton/GameOptions.h"
#include "mimbleton/SceneDump.h"
#include "mimbleton/Scenes.h"
#include "launch/LaunchOptions.h"
#include "prefs/PrefsTool.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "save/PlayerPrefsEx.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A frame after a stall (a tab in the background) counts as this long, as on the desktop.
constexpr float kLongestFrame = 0.1f;
constexpr const char* kPendingImport = "pending-import.json";

struct Game {
    std::unique_ptr<Engine::Runtime> runtime;
    std::int64_t lastMicros = 0;
    bool hidden = false;
};

Game& TheGame() {
    static Game game;
    return game;
}

// Whether the page is still copying the store's last save point to the browser's storage
// (web/page.js). Until it has landed the game does not go on, and the frame that saved is not
// shown: what the player has seen of a save point survives the browser being killed.
bool StoreCopying() { return EM_ASM_INT({ return Module.mimbletonCopying ? 1 : 0; }) != 0; }

void Step() {
    Game& game = TheGame();
    if (!game.runtime || game.hidden || StoreCopying()) return;
    game.runtime->PumpEvents();
    const std::int64_t now = Engine::Clock::SteadyMicroseconds();
    const float delta = std::min(kLongestFrame, static_cast<float>(now - game.lastMicros) / 1e6f);
    game.lastMicros = now;
    game.runtime->Frame(delta);
}

// A herd chosen on the page last time is put in place before the store opens, as
// `mimbleton-prefs import` does while the game is closed.
void ApplyPendingImport(const App::LaunchOptions& launch) {
    const std::filesystem::path dataDir =
        launch.dataDir.empty() ? Engine::Application::DefaultPersistentDataPath() : launch.dataDir;
    const std::filesystem::path file = dataDir / kPendingImport;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    std::ostringstream out, err;
    const int status = App::RunPrefsTool({"import", file.string()}, out, err);
    std::cerr << err.str();
    if (status != 0) std::cerr << "mimbleton: the herd to import was not taken\n";
    std::filesystem::remove(file, error);
}

std::string g_text;  // what the last call below returned, kept until the next one

} // namespace

extern "C" {

// The page is hidden or shown: what the phone's pause does, the save flushed at once.
EMSCRIPTEN_KEEPALIVE void mimbleton_set_hidden(int hidden) {
    Game& game = TheGame();
    if (!game.runtime || game.hidden == (hidden != 0)) return;
    game.hidden = hidden != 0;
    game.runtime->loop().SetPaused(game.hidden);
    if (game.hidden) {
        PlayerPrefsEx::Save();
    } else {
        game.lastMicros = Engine::Clock::SteadyMicroseconds();
    }
}

// The scene as the script's dump writes it.
EMSCRIPTEN_KEEPALIVE const char* mimbleton_dump() {
    g_text = TheGame().runtime ? App::DumpScene(TheGame().runtime->world()) : "[]";
    return g_text.c_str();
}

// Every entry of the store, as `mimbleton-prefs export` writes it; empty on a failure. Taken
// from the game's own open store, which plays on (the tool would open the file anew and leave
// the process on a store in memory).
EMSCRIPTEN_KEEPALIVE const char* mimbleton_export() {
    PlayerPrefsEx::Save();
    g_text = App::ExportText();
    return g_text.c_str();
}

// The folder the page writes a chosen herd into (as kPendingImport) before it reloads.
EMSCRIPTEN_KEEPALIVE const char* mimbleton_data_folder() {
    g_text = Engine::Application::persistentDataPath().string();
    return g_text.c_str();
}

// The page's hidden text field (the phone's keyboard and its input methods) types into the
// game: committed text as the window system's text events, and the editing keys.
EMSCRIPTEN_KEEPALIVE void mimbleton_type(const char* utf8) {
    std::string_view rest(utf8 ? utf8 : "");
    while (!rest.empty()) {
        // An event holds at most 31 bytes; cut between characters, never inside one.
        std::size_t cut = std::min<std::size_t>(rest.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (cut < rest.size() && cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.timestamp = SDL_GetTicks();
        std::memcpy(event.text.text, rest.data(), cut);
        SDL_PushEvent(&event);
        rest.remove_prefix(cut);
    }
}

EMSCRIPTEN_KEEPALIVE void mimbleton_key(int keycode, int down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = keycode;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
    SDL_PushEvent(&event);
}

// Whether the game is taking typed text now (the page shows the keyboard while it is).
EMSCRIPTEN_KEEPALIVE int mimbleton_typing() { return SDL_IsTextInputActive() ? 1 : 0; }

// Whether the last frame's picture was drawn (a frame held back for the store's copy is not).
EMSCRIPTEN_KEEPALIVE int mimbleton_frame_drawn() {
    return TheGame().runtime && TheGame().runtime->loop().frameDrawn() ? 1 : 0;
}

} // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = App::ParseGameOptions(args);
    if (!parsed.ok()) {
        std::cerr << "mimbleton: " << parsed.error << '\n';
        return App::kExitUsage;
    }
    ApplyPendingImport(parsed.options.launch);
    if (auto launched = App::Launch(parsed.options.launch); !launched.ok()) {
        std::cerr << "mimbleton: " << launched.error << '\n';
        return launched.exitCode;
    }
    // Keys reach the game from the canvas alone: what is typed in the page's text field comes
    // through mimbleton_type and mimbleton_key instead, once.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    Game& game = TheGame();
    Engine::RuntimeOptions options;
    options.display = Engine::DisplayKind::Window;
    options.audio = true;
    game.runtime = std::make_unique<Engine::Runtime>(options);
    game.runtime->loop().SetPictureHold(StoreCopying);
    App::RegisterScenes(game.runtime->world());
    game.runtime->world().LoadScene(App::kFirstScene);
    Engine::Application::ClearQuitRequest();
    game.lastMicros = Engine::Clock::SteadyMicroseconds();
    // Frames come with the page's animation frames; main returns and the module lives on.
    emscripten_set_main_loop(Step, 0, false);
    return 0;
}
