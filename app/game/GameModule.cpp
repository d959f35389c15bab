// The game as a loadable module: the one entry the mimbleton program calls, with the quit
// signals it held while the module loaded.
#include "game/GameMain.h"
#include "launch/LaunchOptions.h"

#include "engine/runtime/QuitSignals.h"

#include <signal.h>

#include <iostream>

extern "C" [[gnu::visibility("default")]] int MimbletonGameMain(int argc, char** argv, const sigset_t* held) {
    if (held) Engine::QuitSignals::ReleaseOnCatch(*held);
    return App::RunGame(App::ArgumentsOf(argc, argv), std::cout, std::cerr);
}
