// The game program: reads and checks the command line and the script, starts the engine
// (in a window or headless), runs the scenes and saves before quitting.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace App {

// Where a game started in a window also tells the player why it could not start (the data
// folder in use, a bad settings file): started from the desktop menu, nobody reads stderr.
using StartFailureAlert = std::function<void(const std::string& message)>;

// `alert` is called only for a window, never headless; the program passes a message box.
int RunGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const StartFailureAlert& alert = {});

} // namespace App
