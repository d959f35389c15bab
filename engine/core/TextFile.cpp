// Opened without blocking, so that a FIFO with no writer is seen for what it is, and checked
// on the descriptor itself, so that the file checked is the file read.
#include "engine/core/TextFile.h"

#include "engine/core/Console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string SizeText(std::uintmax_t bytes) { return std::to_string(bytes) + " bytes"; }

} // namespace

TextFile::Result TextFile::Read(const std::filesystem::path& file, std::uintmax_t limit) {
    Result result;
    const std::string name = Console::Quoted(file);
    Descriptor in;
    do in.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (in.fd < 0 && errno == EINTR);
    if (in.fd < 0) {
        result.error = "could not read " + name + ": " + std::strerror(errno);
        return result;
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0) {
        result.error = "could not read " + name + ": " + std::strerror(errno);
        return result;
    }
    if (S_ISDIR(status.st_mode)) {
        result.error = name + " is a folder, not a file";
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.error = name + " is not a regular file";
        return result;
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > limit) {
        result.error = name + " is " + SizeText(size) + ", more than the " + SizeText(limit) + " allowed";
        return result;
    }
    result.text.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = "could not read " + name + ": " + std::strerror(errno);
            result.text.clear();
            return result;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (result.text.size() + static_cast<std::size_t>(got) > limit) {
            result.error = name + " is more than the " + SizeText(limit) + " allowed";
            result.text.clear();
            return result;
        }
        result.text.append(buffer, static_cast<std::size_t>(got));
    }
    return result;
}

} // namespace Engine
