#include "mimbleton/GameMain.h"

#include "game/view/PetLocator.h"
#include "mimbleton/GameOptions.h"
#include "mimbleton/Scenes.h"
#include "mimbleton/Script.h"
#include "mimbleton/ScriptPlayer.h"
#include "mimbleton/WindowIcon.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/runtime/QuitSignals.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "config/Settings.h"
#include "save/PlayerPrefsEx.h"

#include <cmath>
#include <memory>
#include <ostream>

namespace App {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

constexpr std::string_view kProgram = "mimbleton";

// What closing the window does, as the back key and the quit signals: the pause step saves
// the herd, the running tweens finish, then everything still waiting for a flush is written.
void SaveAndQuit(Engine::Runtime& runtime, bool& saved) {
    if (saved) return;
    saved = true;
    runtime.loop().SetPaused(true);
    Engine::TweenManager::Shared().CompleteAll();
    PlayerPrefsEx::Save();
    Engine::Application::Quit();
}

bool ScriptQuits(const std::vector<ScriptStep>& steps) {
    for (const auto& step : steps)
        if (step.action == ScriptAction::Quit) return true;
    return false;
}

void RunHeadless(Engine::Runtime& runtime, const GameOptions& options) {
    const double seconds = options.runSeconds.value_or(0.0);
    const long frames = options.runSeconds ? std::lround(seconds / kFrameTime) : -1;
    for (long frame = 0; (frames < 0 || frame < frames) && !Engine::Application::quitRequested(); ++frame)
        runtime.RunFrames(1, kFrameTime);
}

Engine::RendererChoice RendererFromSettings() {
    const std::string& renderer = Settings::Current().renderer;
    if (renderer == "software") return Engine::RendererChoice::Software;
    if (renderer == "accelerated") return Engine::RendererChoice::Accelerated;
    return Engine::RendererChoice::Auto;
}

} // namespace

int RunGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const StartFailureAlert& alert) {
    auto parsed = ParseGameOptions(args);
    if (auto answered = AnswerHelpOrVersion(parsed.options.launch, kProgram, GameUsage(), out)) return *answered;
    if (!parsed.ok()) return UsageFailure(err, kProgram, parsed.error);
    const GameOptions& options = parsed.options;

    // The script is read and checked before anything is written.
    std::vector<ScriptStep> steps;
    if (!options.scriptFile.empty()) {
        auto script = LoadScript(options.scriptFile);
        if (!script.ok()) return UsageFailure(err, kProgram, script.error);
        steps = std::move(script.steps);
    }
    if (options.headless && !options.runSeconds && !ScriptQuits(steps))
        return UsageFailure(err, kProgram, "--headless needs --run-seconds or a script that quits");

    // From here on SIGTERM, SIGINT and SIGHUP end the run through the save path below, also
    // when they come before the first frame or while the runtime is taken down. One that
    // came while the program was still starting ends it before anything is written.
    Engine::QuitSignals quitSignals;
    if (Engine::QuitSignals::received() != 0) return kExitOk;
    // Decoded while the store is read and the display is set up.
    PrefetchStartPictures();
    if (auto launched = Launch(options.launch); !launched.ok()) {
        err << kProgram << ": " << launched.error << '\n';
        if (alert && !options.headless) alert(launched.error);
        return launched.exitCode;
    }
    // Headless, the device clock moves with the frames, so that script times are game time.
    if (options.headless) Engine::Clock::Main().Freeze(Engine::Clock::Main().UnixSeconds());

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.display = options.headless ? Engine::DisplayKind::Headless : Engine::DisplayKind::Window;
    runtimeOptions.audio = !options.headless;
    runtimeOptions.displayOptions.renderer = RendererFromSettings();
    if (options.frameSize) {
        runtimeOptions.displayOptions.width = options.frameSize->first;
        runtimeOptions.displayOptions.height = options.frameSize->second;
    }
    Engine::Runtime runtime(runtimeOptions);
    SetWindowIcon(runtime.display());
    ScriptHooks hooks;
    bool saved = false;
    hooks.quit = [&runtime, &saved] { SaveAndQuit(runtime, saved); };
    hooks.petScreenPosition = [](std::int32_t id) { return Client::Game::View::PetScreenPoint(id); };
    ScriptPlayer player(runtime, std::move(steps), hooks);
    runtime.loop().AddSystem(player);

    RegisterScenes(runtime.world());
    runtime.world().LoadScene(kFirstScene);
    Engine::Application::ClearQuitRequest();
    if (options.headless) RunHeadless(runtime, options);
    else runtime.Run();
    SaveAndQuit(runtime, saved);
    runtime.loop().RemoveSystem(player);
    // A herd that did not reach the disk at the end is lost with the process: say how much.
    const auto& store = Engine::PlayerPrefs::Store();
    if (const std::size_t unsaved = store.pendingChanges(); unsaved > 0 && !store.file().empty()) {
        err << kProgram << ": the last save failed: " << unsaved << (unsaved == 1 ? " change" : " changes")
            << " to the herd were not saved to " << Quoted(store.file())
            << (store.saveFault().empty() ? "" : " (" + store.saveFault() + ")") << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace App
