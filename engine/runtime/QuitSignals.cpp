// Catching the quit signals: async-signal-safe handlers that only set a flag.
#include "engine/runtime/QuitSignals.h"

#include "engine/core/Console.h"

#include <SDL.h>

#include <cerrno>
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
// Caught since the program began: what the first scope finds noted is the program's own.
bool g_fromStart = false;

struct sigaction NoteAction() {
    struct sigaction action {};
    action.sa_handler = [](int signal) {
        // Only the first counts: a second one while quitting changes nothing.
        if (g_received == 0) g_received = signal;
    };
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes (the store's flush) carry on.
    action.sa_flags = SA_RESTART;
    return action;
}

} // namespace

void QuitSignals::CatchFromStart() {
    const struct sigaction action = NoteAction();
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
    g_fromStart = true;
}

QuitSignals::QuitSignals() {
    if (g_scopes++ > 0) return;
    // A signal noted since the start of the program is this run's; one left from an earlier
    // scope is not.
    if (!std::exchange(g_fromStart, false)) g_received = 0;
    // SDL would catch SIGINT and SIGTERM itself and only post an event, which nothing
    // pumps headless. The hint must be set before SDL brings up events or video.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const struct sigaction action = NoteAction();
    for (int i = 0; i < kCount; ++i) {
        g_installed[i] = sigaction(kSignals[i], &action, &g_before[i]) == 0;
        if (!g_installed[i])
            Console::Report(LogLevel::Warning, "signals",
                            std::string("could not catch ") + strsignal(kSignals[i]) + ": " + std::strerror(errno));
    }
}

QuitSignals::~QuitSignals() {
    if (--g_scopes > 0) return;
    for (int i = 0; i < kCount; ++i)
        if (std::exchange(g_installed[i], false)) sigaction(kSignals[i], &g_before[i], nullptr);
}

int QuitSignals::received() { return g_received; }

} // namespace Engine
