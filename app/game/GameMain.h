// The game program: reads and checks the command line and the script, starts the engine
// (in a window or headless), runs the scenes and saves before quitting.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace App {

int RunGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace App
