// mimbleton: the game's program, which only starts it. The game's libraries take tens of
// milliseconds to load; this program needs none of them, so it holds the quit signals from
// its first moment, then loads the game, which takes the signals over. A signal sent while
// the game starts waits for it, and ends it as a later one does.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

// Where the game's module lies from this program's folder: the same in the build and in
// an installed tree, wherever it was moved (set by the build).
#ifndef MIMBLETON_GAME_MODULE
#define MIMBLETON_GAME_MODULE "../lib/games/mimbleton/mimbleton-game.so"
#endif

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The quit signals this program held; those that came held from the parent stay so.
sigset_t g_held;

// Run by the loader before any library is set up.
void HoldQuitSignals(int, char**, char**) {
    sigset_t quit, before;
    sigemptyset(&quit);
    for (int signal : kQuitSignals) sigaddset(&quit, signal);
    sigprocmask(SIG_BLOCK, &quit, &before);
    sigemptyset(&g_held);
    for (int signal : kQuitSignals)
        if (!sigismember(&before, signal)) sigaddset(&g_held, signal);
}
[[gnu::used, gnu::section(".preinit_array")]] void (*const kHoldQuitSignals)(int, char**, char**) = &HoldQuitSignals;

int Fail(const char* what, const char* why) {
    std::fprintf(stderr, "mimbleton: %s: %s\n", what, why ? why : "unknown error");
    sigprocmask(SIG_UNBLOCK, &g_held, nullptr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    char module[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", module, sizeof module);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof module) return Fail("could not find itself", std::strerror(errno));
    module[length] = '\0';
    char* slash = std::strrchr(module, '/');
    const size_t folder = slash ? static_cast<size_t>(slash - module + 1) : 0;
    if (folder + sizeof MIMBLETON_GAME_MODULE > sizeof module) return Fail("could not find the game", "path too long");
    std::memcpy(module + folder, MIMBLETON_GAME_MODULE, sizeof MIMBLETON_GAME_MODULE);

    void* game = ::dlopen(module, RTLD_LAZY | RTLD_LOCAL);
    if (!game) return Fail("could not load the game", ::dlerror());
    using Entry = int (*)(int, char**, const sigset_t*);
    auto entry = reinterpret_cast<Entry>(::dlsym(game, "MimbletonGameMain"));
    if (!entry) return Fail("could not start the game", ::dlerror());
    return entry(argc, argv, &g_held);
}
