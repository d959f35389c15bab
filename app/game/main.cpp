// mimbleton: the game.
#include "game/GameMain.h"
#include "launch/LaunchOptions.h"

#include <iostream>

// Hands the arguments after the program name to RunGame.
int main(int argc, char** argv) { return App::RunGame(App::ArgumentsOf(argc, argv), std::cout, std::cerr); }
