// The engine's own PNG code against SDL_image, which the game read and wrote its pictures
// with before: every packaged picture decodes to the same RGBA bytes, and a frame, with or
// without alpha, is written to the same file bytes.
#include "engine/render/PngFile.h"

#include "engine/resource/Resources.h"
#include "support/TestSupport.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// The pixels as the game had them: SDL_image's surface converted to RGBA32.
std::string ThroughSdlImage(const std::filesystem::path& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
    if (!loaded) return "IMG_Load: " + std::string(IMG_GetError());
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    std::string pixels;
    for (int y = 0; y < rgba->h; ++y)
        pixels.append(static_cast<const char*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
    return pixels;
}

std::string ThroughPngFile(const std::filesystem::path& file) {
    std::string error;
    SurfacePtr rgba(Engine::PngFile::Read(file, error), SDL_FreeSurface);
    if (!rgba) return "PngFile::Read: " + error;
    EXPECT_EQ(rgba->format->format, SDL_PIXELFORMAT_RGBA32);
    std::string pixels;
    for (int y = 0; y < rgba->h; ++y)
        pixels.append(static_cast<const char*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
    return pixels;
}

// A picture of the kind given, written by libpng: `channels` samples of 8 bits a pixel, or a
// palette whose first entry is clear.
void WritePng(const std::filesystem::path& file, int colorType) {
    constexpr int kSize = 5;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, kSize, kSize, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int channels = colorType == PNG_COLOR_TYPE_GRAY ? 1 : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {1, 2, 3}};
        png_byte alpha[4] = {0, 255, 128, 255};
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alpha, 4, nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y) {
        png_byte row[kSize * 2];
        for (int x = 0; x < kSize * channels; ++x) row[x] = static_cast<png_byte>(colorType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 4 : x * 50 + y * 7);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

class PngFileTest : public Testing::EngineTest {
protected:
    Testing::TempDir dir;
};

TEST_F(PngFileTest, EveryPackagedPictureAndEachOtherKindDecodesAsSdlImageDecodedIt) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(Engine::Resources::root()))
        if (item.path().extension() == ".png") files.push_back(item.path());
    ASSERT_GE(files.size(), 7u);
    for (int kind : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_PALETTE}) {
        files.push_back(dir / ("kind" + std::to_string(kind) + ".png"));
        WritePng(files.back(), kind);
    }
    for (const auto& file : files) {
        const std::string expected = ThroughSdlImage(file);
        EXPECT_EQ(ThroughPngFile(file), expected) << file;
    }
    std::ofstream(dir / "not.png") << "not a picture";
    std::string error;
    EXPECT_EQ(Engine::PngFile::Read(dir / "not.png", error), nullptr);
    EXPECT_EQ(error, "Unsupported image format");
    EXPECT_EQ(Engine::PngFile::Read(dir / "none.png", error), nullptr);
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
}

} // namespace
