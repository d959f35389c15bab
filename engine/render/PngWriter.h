// PNG files as the engine writes them: the colour type and bit depth SDL_image gives the same
// surface, rows filtered as libpng chooses, and the deflate stream made in fixed bands of rows
// on worker threads, so a frame's capture costs a fraction of one core's encoding.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace Engine {

class PngWriter {
public:
    // Rows go into bands of about this many filtered bytes (at least one row each). The
    // bands depend only on the picture, never on the threads: the same picture gives the
    // same bytes on any machine.
    static constexpr std::size_t kBandBytes = std::size_t{128} << 10;

    // The surface as a PNG, 8-bit RGBA for a surface with alpha and 8-bit RGB without. The
    // bands are compressed on up to `threads` threads (0: as many as the machine has; 1:
    // this one alone). False, with why, for an empty surface, one with a palette (see
    // Save) or a conversion that fails.
    static bool Encode(SDL_Surface* surface, std::string& png, std::string& error, unsigned threads = 0);

    // Writes the surface to the file: encoded as above (a palette surface as its colours, in
    // RGBA; in the page, by SDL_image), into a temporary file beside it that is flushed and
    // then renamed, so that an error leaves no half-written file under the name. False, with why.
    static bool Save(SDL_Surface* surface, const std::filesystem::path& file, std::string& error,
                     unsigned threads = 0);
};

} // namespace Engine
