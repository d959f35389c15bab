// mimbleton-prefs: reads, writes and checks a player's save store, for support and tests.
// The whole tool lives here so that tests can run it in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace App {

// Runs the tool on the arguments after the program name; the tool's output goes to `out`,
// its messages to `err` (the store's and the game's logs still go to the console).
// Returns the exit code: 0 fine, 1 a store fault or failed check, 2 a bad command line.
int RunPrefsTool(std::vector<std::string> args, std::ostream& out, std::ostream& err);

// The process's open store as export writes it (the same JSON text), for a program that has
// it open already and must keep it so (the web page's export, while the game plays on).
// Empty when an entry holds text that is not UTF-8.
std::string ExportText();

} // namespace App
