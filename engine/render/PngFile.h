// PNG files read and written with libpng itself on the desktop, so that the start does not
// load SDL_image and the dozens of codecs it brings. They read what SDL_image read, pixel for
// pixel, and write what it wrote, byte for byte.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

namespace Engine::PngFile {

// The picture as an RGBA32 surface (the caller frees it), or none and why.
SDL_Surface* Read(const std::filesystem::path& file, std::string& error);

// Writes the surface (any format, without palette) as an 8-bit RGB or RGBA PNG, RGBA when
// the format has alpha; false and why when it can't.
bool Write(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

} // namespace Engine::PngFile
