// mimbleton-master: brings the local master tables up to date from the master-data server,
// lists them, and runs the master cipher. The whole tool lives here so tests run it in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace App {

// Runs the tool on the arguments after the program name; tables and results go to `out`,
// messages to `err`. With `progress`, a line on `err` follows the downloads as they run (for
// a terminal). Returns 0 fine (every table current), 1 a failure, 2 a bad command line.
int RunMasterTool(std::vector<std::string> args, std::ostream& out, std::ostream& err, bool progress = false);

} // namespace App
