// Catching the quit signals: async-signal-safe handlers that only set a flag.
#include "engine/runtime/QuitSignals.h"

#include "engine/core/Console.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <signal.h>
#include <string>
#include <utility>

namespace Engine {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCount = static_cast<int>(sizeof(kSignals) / sizeof(kSignals[0]));

volatile std::sig_atomic_t g_received = 0;
int g_scopes = 0;
struct sigaction g_before[kCount];
bool g_installed[kCount] = {};
// Held by a launcher until the next outermost scope catches them.
sigset_t g_held;
bool g_holding = false;

} // namespace

void QuitSignals::ReleaseOnCatch(const sigset_t& held) {
    g_held = held;
    g_holding = true;
}

void QuitSignals::Note(int signal) {
    // Only the first counts: a second one while quitting changes nothing.
    if (g_received == 0) g_received = signal;
}

QuitSignals::QuitSignals() {
    if (g_scopes++ > 0) return;
    g_received = 0;
    // SDL would catch SIGINT and SIGTERM itself and only post an event, which nothing
    // pumps headless. The hint must be set before SDL brings up events or video.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = &QuitSignals::Note;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes (the store's flush) carry on.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kCount; ++i) {
        g_installed[i] = sigaction(kSignals[i], &action, &g_before[i]) == 0;
        if (!g_installed[i])
            Console::Report(LogLevel::Warning, "signals",
                            std::string("could not catch ") + strsignal(kSignals[i]) + ": " + std::strerror(errno));
    }
    // Caught now: one that waited while the program loaded arrives here, and is noted.
    if (std::exchange(g_holding, false)) sigprocmask(SIG_UNBLOCK, &g_held, nullptr);
}

QuitSignals::~QuitSignals() {
    if (--g_scopes > 0) return;
    for (int i = 0; i < kCount; ++i)
        if (std::exchange(g_installed[i], false)) sigaction(kSignals[i], &g_before[i], nullptr);
}

int QuitSignals::received() { return g_received; }

} // namespace Engine
