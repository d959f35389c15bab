// SIGTERM, SIGINT and SIGHUP as a request to quit: the handlers only note the signal, and
// the runtime turns it into the same quit as closing the window at its next frame.
#pragma once

#include <csignal>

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

    // The first signal caught since the outermost scope began (or since the program began,
    // after CatchFromStart); 0 when none was.
    static int received();

    // For a program's very start, before its libraries and statics are set up: catches the
    // signals at once, with nothing but sigaction, so that one sent while the program is
    // still starting is noted, not fatal. The first scope then keeps what was noted.
    static void CatchFromStart();
};

} // namespace Engine
