// The blends give SDL's own blit byte for byte, on every path the processor runs: random
// pictures and frames with the alphas that take SDL's special cases (none, full, half) and
// rows of every length around the vector widths.
#include "engine/render/Blend.h"
#include "engine/render/FrameBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Engine;

// Draws seeded random pictures onto a frame twice, once with SDL_BlitSurface and once with the
// Blend functions, and expects equal pixels. For the two alpha blends the random frame is copied
// before either draw, so both start from the same bytes, and the test repeats on each path
// RunningPaths returns. Their frames are wider than the area drawn, which makes a write past the
// right edge show up. The span search is tested apart, on rows spelled out as text.
struct Surface {
    Surface(int width, int height, Uint32 format)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)) {}
    ~Surface() { SDL_FreeSurface(surface); }
    Uint32* row(int y) const {
        // The pitch counts bytes and may exceed the width times 4, so the step is taken on a byte
        // pointer before the cast to pixels.
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    }
    SDL_Surface* surface;
};

// Random pixels; a third of the source's alphas drawn from the values SDL treats apart.
void Fill(const Surface& target, std::mt19937& random, bool specialAlphas) {
    constexpr Uint32 kSpecial[] = {0, 255, 1, 254, 128};
    for (int y = 0; y < target.surface->h; ++y)
        for (int x = 0; x < target.surface->w; ++x) {
            Uint32 pixel = static_cast<Uint32>(random());
            // In RGBA32 on a little-endian machine alpha is the top byte: the mask keeps the three
            // colours and the shift puts the chosen alpha above them.
            if (specialAlphas && random() % 3 == 0) pixel = (pixel & 0x00FFFFFFu) | (kSpecial[random() % 5] << 24);
            target.row(y)[x] = pixel;
        }
}

// Runs of one alpha, as the edges of real pictures have: whole vectors of clear or solid.
void FillRuns(const Surface& target, std::mt19937& random) {
    for (int y = 0; y < target.surface->h; ++y)
        for (int x = 0; x < target.surface->w; ++x) {
            // Runs are nine pixels long and move on by one run each row. Row 0 starts with clear
            // (x 0 to 8), then solid (9 to 17), then random alphas (18 to 26); row 1 starts with
            // solid. For widths up to 9, rows 0 and 3 are clear throughout, which gives the span
            // search empty rows.
            const Uint32 alpha = (x / 9 + y) % 3 == 0 ? 0 : (x / 9 + y) % 3 == 1 ? 255 : random() & 0xFF;
            target.row(y)[x] = (static_cast<Uint32>(random()) & 0x00FFFFFFu) | (alpha << 24);
        }
}

std::vector<Uint32> Pixels(const Surface& surface, int width, int height) {
    std::vector<Uint32> out;
    // Copies pixels row by row, so bytes between the end of a row and the pitch don't take part in
    // the comparison.
    for (int y = 0; y < height; ++y) out.insert(out.end(), surface.row(y), surface.row(y) + width);
    return out;
}

std::vector<Blend::Path> RunningPaths() {
    std::vector<Blend::Path> paths;
    for (Blend::Path path : {Blend::Path::Scalar, Blend::Path::Sse2, Blend::Path::Avx2})
        if (Blend::Runs(path)) paths.push_back(path);
    return paths;
}

TEST(BlendTest, BestPathIsOneThatRuns) { EXPECT_TRUE(Blend::Runs(Blend::Best())); }

TEST(BlendTest, PixelAlphaIsSdlsBlit) {
    if (!SdlBlendsAsOurs()) GTEST_SKIP() << "SDL blends with its plain C code here";
    // The fixed seed makes a failure repeatable; the generator runs on from case to case, so each
    // gets other pixels.
    std::mt19937 random(7);
    // Widths below, at and past the vector widths; the source narrower than its surface.
    for (int width : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 640})
        for (bool runs : {false, true})
            for (Blend::Path path : RunningPaths()) {
                SCOPED_TRACE(testing::Message() << Blend::NameOf(path) << " width " << width << (runs ? " runs" : ""));
                const int height = 6;
                Surface source(width + 3, height, SDL_PIXELFORMAT_RGBA32);
                Surface frame(width + 5, height, SDL_PIXELFORMAT_RGBA32), expected(width + 5, height, SDL_PIXELFORMAT_RGBA32);
                runs ? FillRuns(source, random) : Fill(source, random, true);
                Fill(frame, random, false);
                // Both surfaces have the same size and format, hence the same pitch, and one copy
                // covers all rows. It must come before the blend, which changes the frame in
                // place.
                std::memcpy(expected.surface->pixels, frame.surface->pixels,
                            static_cast<std::size_t>(frame.surface->pitch) * static_cast<std::size_t>(height));
                SDL_SetSurfaceBlendMode(source.surface, SDL_BLENDMODE_BLEND);
                // The source surface is three pixels wider than the area drawn, so SDL needs the
                // rectangle to stop at the same width. SDL may write the clipped area back into
                // the target rectangle, so it can't be const.
                SDL_Rect from{0, 0, width, height}, to{0, 0, width, height};
                ASSERT_EQ(SDL_BlitSurface(source.surface, &from, expected.surface, &to), 0);
                // Told where the rows are clear (the runs have whole clear stretches), or not.
                std::vector<Blend::RowSpan> spans(height);
                // The spans are worked out for both fills but handed over only for the runs; the
                // null pointer makes the other half of the cases blend without them.
                Blend::FindSpans({source.row(0), source.surface->pitch}, width, height, spans.data());
                Blend::PixelAlpha({source.row(0), source.surface->pitch}, {frame.row(0), frame.surface->pitch}, width,
                                  height, path, runs ? spans.data() : nullptr);
                // Reads the full frame width, so the five columns right of the picture must still
                // match the untouched ones in SDL's result.
                EXPECT_EQ(Pixels(frame, width + 5, height), Pixels(expected, width + 5, height));
            }
}

TEST(BlendTest, SurfaceAlphaIsSdlsBlit) {
    if (!SdlBlendsAsOurs()) GTEST_SKIP() << "SDL blends with its plain C code here";
    std::mt19937 random(11);
    for (int alpha : {0, 1, 127, 128, 129, 200, 254})
        for (int width : {1, 5, 8, 13, 16, 31, 640})
            for (Blend::Path path : RunningPaths()) {
                SCOPED_TRACE(testing::Message() << Blend::NameOf(path) << " alpha " << alpha << " width " << width);
                const int height = 4;
                Surface source(width, height, SDL_PIXELFORMAT_XBGR8888);
                Surface frame(width + 2, height, SDL_PIXELFORMAT_RGBA32), expected(width + 2, height, SDL_PIXELFORMAT_RGBA32);
                // Fill also puts random bits in the top byte, which XBGR8888 leaves unused; a
                // blend that took them for alpha would differ from SDL's.
                Fill(source, random, false);
                Fill(frame, random, false);
                std::memcpy(expected.surface->pixels, frame.surface->pixels,
                            static_cast<std::size_t>(frame.surface->pitch) * static_cast<std::size_t>(height));
                // SDL creates a surface without an alpha channel with blending off, so it has to
                // be turned on for the surface alpha to mix the picture with the frame.
                SDL_SetSurfaceBlendMode(source.surface, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(source.surface, static_cast<Uint8>(alpha));
                SDL_Rect to{0, 0, width, height};
                ASSERT_EQ(SDL_BlitSurface(source.surface, nullptr, expected.surface, &to), 0);
                Blend::SurfaceAlpha({source.row(0), source.surface->pitch}, {frame.row(0), frame.surface->pitch}, width,
                                    height, static_cast<Uint8>(alpha), path);
                EXPECT_EQ(Pixels(frame, width + 2, height), Pixels(expected, width + 2, height));
            }
}

// Rows drawn as text, '.' clear and 'x' not: the span runs from the first x to past the last.
TEST(BlendTest, SpansRunFromTheFirstToTheLastPixelNotClear) {
    const struct {
        const char* row;
        int begin, end;
    } cases[] = {
        {"x", 0, 1},          {".", 0, 0},           {"..........", 0, 0},
        {"....x....", 4, 5},  {"...x", 3, 4},        {"x........", 0, 1},
        {"........x", 8, 9},  {"..x.....x..", 2, 9}, {".......x.x......", 7, 10},
        {"xxxxxxxxxxxxx", 0, 13},
    };
    for (const auto& [row, begin, end] : cases) {
        SCOPED_TRACE(row);
        const int width = static_cast<int>(std::strlen(row));
        std::vector<Uint32> pixels;
        // An 'x' has alpha 1, the least that isn't clear, and a '.' has full colour with alpha 0,
        // so the search has to go by alpha alone.
        for (int x = 0; x < width; ++x) pixels.push_back(row[x] == 'x' ? 0x01FFFFFFu : 0x00FFFFFFu);
        Blend::RowSpan span{-1, -1};
        Blend::FindSpans({pixels.data(), width * 4}, width, 1, &span);
        // Where an empty span lies doesn't matter, so only its two ends are compared;
        // "..........", for one, may give any equal pair.
        if (begin == end) EXPECT_EQ(span.begin, span.end) << "an empty span";
        else EXPECT_EQ((std::pair{span.begin, span.end}), (std::pair{begin, end}));
    }
}

TEST(BlendTest, OpaqueIsSdlsBlit) {
    std::mt19937 random(13);
    const int width = 21, height = 3;
    Surface source(width, height, SDL_PIXELFORMAT_XBGR8888), frame(width, height, SDL_PIXELFORMAT_RGBA32),
        expected(width, height, SDL_PIXELFORMAT_RGBA32);
    Fill(source, random, false);
    // Without blending SDL copies the colours and, as the source has no alpha channel, makes the
    // target's alpha full.
    SDL_SetSurfaceBlendMode(source.surface, SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_BlitSurface(source.surface, nullptr, expected.surface, nullptr), 0);
    Blend::Opaque({source.row(0), source.surface->pitch}, {frame.row(0), frame.surface->pitch}, width, height);
    EXPECT_EQ(Pixels(frame, width, height), Pixels(expected, width, height));
}

} // namespace
