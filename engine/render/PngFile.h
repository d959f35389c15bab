// PNG files read with libpng itself on the desktop, so that the start does not
// load SDL_image and the dozens of codecs it brings. They read what SDL_image read, pixel for
// pixel. (The engine's own PngWriter writes them.)
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

namespace Engine::PngFile {

// The picture as an RGBA32 surface (the caller frees it), or none and why.
SDL_Surface* Read(const std::filesystem::path& file, std::string& error);

} // namespace Engine::PngFile
