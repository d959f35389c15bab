// The engine's PNG files: pictures of every shape read back through SDL_image with the very
// same pixels, the header SDL_image would write, the same bytes however many threads encode
// them, and a file that can't be written leaves nothing behind.
#include "engine/render/PngWriter.h"

#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace {

using Engine::PngWriter;
using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// Builds pictures in memory, puts them through PngWriter and checks the bytes and the files that
// come out. Picture makes the content from size and fill alone, so a case gives the same pixels
// each run. The shape tests encode to strings first, then save, and compare the file with the
// string, its header with SDL_image's and its decoded pixels with the picture. The remaining tests
// cover palettes, targets that can't be written and files that already exist.
Surface Make(int width, int height, Uint32 format) {
    return {SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format), SDL_FreeSurface};
}

// Rows of RGBA pixels that fit `bands` bands of the writer exactly.
int RowsPerBand(int width) { return static_cast<int>(PngWriter::kBandBytes / (static_cast<std::size_t>(width) * 4 + 1)); }

// Noise hardly compresses, Clear shrinks to almost nothing, and Gradient lies between them with
// neighbouring bytes that are related.
enum class Fill { Noise, Clear, Gradient };

Surface Picture(int width, int height, Fill fill, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    Surface surface = Make(width, height, format);
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        // Goes by bytes over the whole pitch, not by pixels, so the same loop fills 8, 24 and
        // 32-bit formats, row padding included.
        for (int x = 0; x < surface->pitch; ++x) {
            const unsigned long value = fill == Fill::Clear   ? 0ul
                                        : fill == Fill::Noise ? random()
                                                              : static_cast<unsigned long>(x * 3 + y * 5 + (x * y) / 7);
            // Keeps the low byte, so the gradient wraps: x 100, y 0 gives 300, stored as 44.
            row[x] = static_cast<Uint8>(value & 0xFFu);
        }
    }
    return surface;
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The picture's pixels as RGBA32 rows, packed.
std::string Pixels(SDL_Surface* surface) {
    // One common format lets pictures of different layouts be compared; a source without alpha
    // comes out with alpha 255.
    Surface rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    std::string pixels;
    for (int y = 0; y < rgba->h; ++y)
        pixels.append(static_cast<const char*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
    return pixels;
}

// The IHDR chunk's body: size, bit depth, colour type and methods.
std::string Header(const std::string& png) { return png.substr(16, 13); }

struct Shape {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    int width;
    int height;
    Fill fill;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
};

class PngWriterShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PngWriterShapes, ReadsBackWithTheSamePixelsAndTheSameBytesOnAnyThreads) {
    const Shape& shape = GetParam();
    Surface picture = Picture(shape.width, shape.height, shape.fill, shape.format);
    std::string serial, parallel, error;
    ASSERT_TRUE(PngWriter::Encode(picture.get(), serial, error, 1)) << error;
    ASSERT_TRUE(PngWriter::Encode(picture.get(), parallel, error, 5)) << error;
    // Compared inside EXPECT_TRUE, so a failure doesn't print whole encoded pictures.
    EXPECT_TRUE(serial == parallel) << "one thread and five differ";

    Testing::TempDir folder;
    ASSERT_TRUE(PngWriter::Save(picture.get(), folder / "ours.png", error)) << error;
    // Save is given no thread count here, and must still write the bytes of the single-threaded
    // encoding.
    EXPECT_TRUE(Read(folder / "ours.png") == serial);
    ASSERT_EQ(IMG_SavePNG(picture.get(), (folder / "theirs.png").c_str()), 0) << IMG_GetError();
    // Only the headers are compared: two encoders may compress the same pixels into different
    // bytes.
    EXPECT_EQ(Header(serial), Header(Read(folder / "theirs.png")));

    Surface loaded(IMG_Load((folder / "ours.png").c_str()), SDL_FreeSurface);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    ASSERT_EQ(loaded->w, shape.width);
    ASSERT_EQ(loaded->h, shape.height);
    EXPECT_TRUE(Pixels(loaded.get()) == Pixels(picture.get())) << "the pixels changed";
}

// Band sizes follow from the width: at 64 pixels a row takes 64 * 4 + 1 = 257 bytes, and
// RowsPerBand counts how many such rows fit. Three times that ends on a band's edge, while the 7
// extra rows at width 101 leave a short last band.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PngWriterShapes,
    ::testing::Values(Shape{"OnePixel", 1, 1, Fill::Noise}, Shape{"OddWidth", 7, 5, Fill::Gradient},
                      Shape{"OneBand", 33, 40, Fill::Noise}, Shape{"ExactlyThreeBands", 64, 3 * RowsPerBand(64), Fill::Gradient},
                      Shape{"PartialLastBand", 101, 2 * RowsPerBand(101) + 7, Fill::Noise},
                      Shape{"OneRowABand", 40000, 4, Fill::Gradient},
                      Shape{"FullyTransparent", 640, 300, Fill::Clear}, Shape{"Noise", 640, 520, Fill::Noise},
                      Shape{"OtherAlphaOrder", 90, 300, Fill::Gradient, SDL_PIXELFORMAT_ARGB8888},
                      Shape{"NoAlpha", 45, 700, Fill::Noise, SDL_PIXELFORMAT_RGB888},
                      Shape{"Rgb24", 31, 9, Fill::Gradient, SDL_PIXELFORMAT_RGB24}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PngWriterTest, APalettePictureIsWrittenAsTheColoursItShows) {
    // The gradient's bytes are palette indices here, from 0 at the top left to 24 + 15 + 3 = 42 at
    // x 8, y 3.
    Surface picture = Picture(9, 4, Fill::Gradient, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[256];
    // Entry 10 is (10, 245, 7, 11). Red differs in each entry, so a wrong index shows, and i | 1
    // keeps alpha from being 0.
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), 7, static_cast<Uint8>(i | 1)};
    SDL_SetPaletteColors(picture->format->palette, colours, 0, 256);
    Testing::TempDir folder;
    std::string error;
    ASSERT_TRUE(PngWriter::Save(picture.get(), folder / "palette.png", error)) << error;
    Surface loaded(IMG_Load((folder / "palette.png").c_str()), SDL_FreeSurface);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_TRUE(Pixels(loaded.get()) == Pixels(picture.get()));
}

TEST(PngWriterTest, AFileThatCantBeWrittenFailsAndLeavesNothing) {
    Surface picture = Picture(16, 16, Fill::Noise);
    Testing::TempDir folder;
    // A folder under the target's own name can't be replaced by a file, while the other target
    // fails because its parent doesn't exist.
    std::filesystem::create_directory(folder / "taken.png");
    for (const auto& target : {folder / "missing" / "shot.png", folder / "taken.png"}) {
        // Fresh for each target, so a message from the first can't pass for one from the second.
        std::string error;
        EXPECT_FALSE(PngWriter::Save(picture.get(), target, error)) << target;
        EXPECT_FALSE(error.empty());
    }
    // Only the folder that stood in the way is there: no temporary file is left.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "taken.png"));
}

TEST(PngWriterTest, AFileWrittenOverIsReplacedWhole) {
    Testing::TempDir folder;
    const auto file = folder / "shot.png";
    // A megabyte is far longer than the PNG of a 3 by 2 picture, so old bytes left behind it would
    // show. The temporary stream closes at the end of the statement, before Save runs.
    std::ofstream(file) << std::string(1 << 20, 'x');
    Surface picture = Picture(3, 2, Fill::Gradient);
    std::string png, error;
    ASSERT_TRUE(PngWriter::Encode(picture.get(), png, error, 1)) << error;
    ASSERT_TRUE(PngWriter::Save(picture.get(), file, error)) << error;
    EXPECT_TRUE(Read(file) == png);
}

} // namespace
