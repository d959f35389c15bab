// Preloaded into the game's program by the signal tests: its constructor runs after the
// program has held its quit signals and before the game's libraries load, and waits there
// until the test closes the named pipe. So "a signal while the game is still loading" is a
// state the test holds the game in, not a moment it hopes to hit.
#include <fcntl.h>
#include <cstdlib>
#include <unistd.h>

namespace {

[[gnu::constructor]] void WaitAtTheGate() {
    const char* gate = std::getenv("MIMBLETON_TEST_START_GATE");
    if (!gate) return;
    int fd = open(gate, O_RDONLY);
    if (fd < 0) return;
    char byte;
    while (read(fd, &byte, 1) > 0) {}
    close(fd);
}

} // namespace
