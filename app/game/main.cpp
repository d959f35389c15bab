// mimbleton: the game.
#include "game/GameMain.h"
#include "launch/LaunchOptions.h"

#include "engine/runtime/QuitSignals.h"

#include <iostream>

namespace {

// Run by the loader before any library or static is set up: a quit signal sent while the
// game is still starting ends it as one sent later does, instead of killing it.
void CatchQuitSignals(int, char**, char**) { Engine::QuitSignals::CatchFromStart(); }
[[gnu::used, gnu::section(".preinit_array")]] void (*const kCatchQuitSignals)(int, char**, char**) = &CatchQuitSignals;

} // namespace

// Hands the arguments after the program name to RunGame.
int main(int argc, char** argv) { return App::RunGame(App::ArgumentsOf(argc, argv), std::cout, std::cerr); }
