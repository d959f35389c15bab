// Reading a whole file that came from outside (a settings file, a script, a file to import):
// only a regular file is read, and only up to a stated size, so that a FIFO, a device or
// /dev/zero given by mistake is refused at once instead of hanging or exhausting memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

class TextFile {
public:
    // Larger than any settings file, script or herd a player could have.
    static constexpr std::uintmax_t DefaultLimit = 64u * 1024u * 1024u;

    struct Result {
        std::string text;
        std::string error;  // empty when the file was read; else why not, naming the file
        bool ok() const { return error.empty(); }
    };

    static Result Read(const std::filesystem::path& file, std::uintmax_t limit = DefaultLimit);
};

} // namespace Engine
