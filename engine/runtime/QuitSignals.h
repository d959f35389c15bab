// SIGTERM, SIGINT and SIGHUP as a request to quit: the handlers only note the signal, and
// the runtime turns it into the same quit as closing the window at its next frame.
#pragma once

#include <signal.h>

namespace Engine {

// While one lives, the three signals are caught and noted (SDL is told to leave them to
// us); when the last one goes, the handlers that were there before come back. Scopes nest
// (the runtime holds one, a program may hold one around its whole run) and are made on
// the main thread.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The first signal caught since the outermost scope began; 0 when none was.
    static int received();

    // The signals a launcher held (blocked) from the program's start, before the program
    // was loaded: the next outermost scope unblocks them once it catches them, so that one
    // sent meanwhile is caught then.
    static void ReleaseOnCatch(const sigset_t& held);

private:
    static void Note(int signal);
};

} // namespace Engine
