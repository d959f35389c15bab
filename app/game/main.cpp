// mimbleton: the game.
#include "game/GameMain.h"
#include "launch/LaunchOptions.h"

#include "engine/platform/MessageBox.h"

#include <iostream>

int main(int argc, char** argv) {
    const auto alert = [](const std::string& message) {
        Engine::ShowErrorBox("Mimbleton", "Mimbleton could not start: " + message + ".");
    };
    return App::RunGame(App::ArgumentsOf(argc, argv), std::cout, std::cerr, alert);
}
