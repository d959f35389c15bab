// Loading the game's own modules with the dynamic loader, never unloading them: what they
// hand out (an interface, its objects) lives as long as the process.
#include "engine/core/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

// Where the modules lie from the program's folder (set by the build).
#ifndef MIMBLETON_MODULE_FOLDER
#define MIMBLETON_MODULE_FOLDER "../lib/games/mimbleton"
#endif

namespace Engine::Module {

std::filesystem::path Folder() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    // Without the program's own place there is no folder: never one relative to wherever
    // the game was started from, which would load whatever code lies there.
    if (length <= 0) return {};
    self[length] = '\0';
    return (std::filesystem::path(self).parent_path() / MIMBLETON_MODULE_FOLDER).lexically_normal();
}

Entry Load(const std::filesystem::path& file, const char* symbol) {
    std::filesystem::path path = file;
    if (!file.has_parent_path()) {
        const std::filesystem::path folder = Folder();
        if (folder.empty()) return {nullptr, file.string() + ": the program's own folder can't be found (/proc/self/exe)"};
        path = folder / file;
    }
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        return {nullptr, why != nullptr ? why : path.string() + ": can't be loaded"};
    }
    ::dlerror();
    void* address = ::dlsym(module, symbol);
    if (address == nullptr) {
        const char* why = ::dlerror();
        return {nullptr, why != nullptr ? std::string(why) : path.string() + ": " + symbol + " is empty"};
    }
    return {address, {}};
}

} // namespace Engine::Module
