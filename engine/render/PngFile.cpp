// PNG with libpng: every kind of PNG comes out as 8-bit RGBA, through the transforms that
// SDL_image asks for (16-bit samples cut to 8, small samples unpacked, palettes and grey
// expanded, transparency to alpha) and the conversion to RGBA32 that followed it.
#include "engine/render/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace Engine::PngFile {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports through longjmp; the text of its last error is kept for the caller.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

} // namespace

SDL_Surface* Read(const std::filesystem::path& file, std::string& error) {
    FilePtr in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        error = "Couldn't open " + file.string();
        return nullptr;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, in.get()) != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = "Unsupported image format";
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, &OnError, &OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "Out of memory";
        return nullptr;
    }
    // Set before the jump point, so that it is freed whatever path is taken.
    SDL_Surface* volatile surface = nullptr;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    png_init_io(png, in.get());
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);  // palette to RGB, grey under 8 bits to 8, tRNS to alpha
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);  // opaque where the file has no alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4 || width > 0x7fffffff || height > 0x7fffffff) {
        error = "Unsupported PNG layout";
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = static_cast<png_bytep>(surface->pixels) + std::size_t{y} * surface->pitch;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return surface;
}

} // namespace Engine::PngFile
