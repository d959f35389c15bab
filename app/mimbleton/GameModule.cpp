// The game as a loadable module: the one entry the mimbleton program calls, with the quit
// signals it held while the module loaded.
#include "launch/LaunchOptions.h"
#include "mimbleton/GameMain.h"

#include "engine/platform/MessageBox.h"
#include "engine/runtime/QuitSignals.h"

#include <signal.h>

#include <iostream>
#include <string>

extern "C" [[gnu::visibility("default")]] int MimbletonGameMain(int argc, char** argv, const sigset_t* held) {
    if (held) Engine::QuitSignals::ReleaseOnCatch(*held);
    const auto alert = [](const std::string& message) {
        Engine::ShowErrorBox("Mimbleton", "Mimbleton could not start: " + message + ".");
    };
    return App::RunGame(App::ArgumentsOf(argc, argv), std::cout, std::cerr, alert);
}
