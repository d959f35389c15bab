// The linear stretch gives SDL_SoftStretchLinear's pixels byte for byte: up and down, by odd
// ratios, from a rectangle within a larger picture, over pictures whose rows are empty at
// their ends, in their middle or throughout, and whose clear texels keep a colour.
#include "engine/render/Stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Engine;

struct Picture {
    Picture(int width, int height) : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)) {}
    ~Picture() { SDL_FreeSurface(surface); }
    Uint32* row(int y) const {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    }
    SDL_Surface* surface;
};

// Texels in runs, as a sprite's are: zero, clear with a colour, solid, see-through; some rows
// all zero.
void Paint(const Picture& picture, std::mt19937& random) {
    for (int y = 0; y < picture.surface->h; ++y)
        for (int x = 0; x < picture.surface->w; ++x) {
            const int run = (x / 5 + y / 3 + static_cast<int>(random() % 2)) % 5;
            Uint32 texel = static_cast<Uint32>(random());
            if (run <= 1 || y % 7 == 3) texel = 0;
            else if (run == 2) texel &= 0x00FFFFFFu;
            else if (run == 3) texel |= 0xFF000000u;
            picture.row(y)[x] = texel;
        }
}

TEST(StretchTest, LinearIsSdlsStretch) {
    if (SDL_HasSSE2() != SDL_TRUE) GTEST_SKIP() << "SDL takes another loop here";
    std::mt19937 random(5);
    const struct {
        int width, height, toWidth, toHeight;
    } sizes[] = {
        {2, 2, 1, 1},     {2, 2, 5, 7},       {3, 5, 2, 2},     {16, 16, 62, 62},  {17, 9, 40, 3},
        {256, 256, 279, 279}, {256, 256, 171, 171}, {256, 256, 313, 313}, {64, 4, 3, 9}, {5, 33, 11, 32},
    };
    std::vector<std::array<int, 4>> cases;
    for (const auto& [width, height, toWidth, toHeight] : sizes) cases.push_back({width, height, toWidth, toHeight});
    // And sizes drawn at random, for the rounding of every step and start.
    for (int i = 0; i < 40; ++i)
        cases.push_back({2 + static_cast<int>(random() % 70), 2 + static_cast<int>(random() % 70),
                         1 + static_cast<int>(random() % 140), 1 + static_cast<int>(random() % 140)});
    for (const auto& [width, height, toWidth, toHeight] : cases) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << " to " << toWidth << "x" << toHeight);
        // The rectangle drawn lies within a larger picture, as a sheet's cell does.
        Picture sheet(width + 7, height + 3), expected(toWidth, toHeight), drawn(toWidth, toHeight);
        Paint(sheet, random);
        SDL_Rect cell{4, 2, width, height};
        ASSERT_EQ(SDL_SoftStretchLinear(sheet.surface, &cell, expected.surface, nullptr), 0);
        SDL_FillRect(drawn.surface, nullptr, 0x12345678u);  // every pixel written
        ASSERT_TRUE(Stretch::Linear({sheet.row(2) + 4, sheet.surface->pitch}, width, height,
                                    {drawn.row(0), drawn.surface->pitch}, toWidth, toHeight));
        for (int y = 0; y < toHeight; ++y)
            ASSERT_EQ(std::memcmp(drawn.row(y), expected.row(y), static_cast<std::size_t>(toWidth) * 4), 0) << "row " << y;
    }
}

TEST(StretchTest, APictureUnderTwoTexelsIsLeftToSdl) {
    Picture line(1, 8), drawn(4, 4);
    EXPECT_FALSE(Stretch::Linear({line.row(0), line.surface->pitch}, 1, 8, {drawn.row(0), drawn.surface->pitch}, 4, 4));
}

} // namespace
