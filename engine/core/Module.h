// The game's own optional libraries (the HTTP and the sound modules), loaded the first time
// they are needed so that a start that needs neither pays for neither. Each holds one C entry
// point; they lie in the game's library folder, found from the program's own place.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::Module {

// A module's entry point, or why there is none (no file, a broken one, no such entry).
struct Entry {
    void* address = nullptr;
    std::string error;
};

// The folder the modules are installed in: the same from the program in the build and in
// an installed tree. Empty when the program's own place can't be read.
std::filesystem::path Folder();

// Loads `file` (a path; a bare name is looked for in Folder()) and finds `symbol` in it. The
// module stays loaded for the rest of the process, its libraries kept to itself.
Entry Load(const std::filesystem::path& file, const char* symbol);

} // namespace Engine::Module
