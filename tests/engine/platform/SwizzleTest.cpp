// The red-blue swap: every path this processor runs gives the scalar one's pixels, at widths
// that leave each path a tail, with padded pitches whose padding stays untouched.
#include "engine/platform/Swizzle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Engine::Swizzle;

// Compares red-blue swaps on generated pixels. Rows builds a source whose padding holds kPadding,
// the scalar path swaps it first and is checked byte by byte, and its output then serves as the
// reference for the vector paths. Targets start out full of kPadding too, so a write past a row's
// width changes a value the comparisons look at.
constexpr std::uint32_t kPadding = 0x5A5A5A5Au;

// `height` rows of `width` pixels, `pitch` pixels apart, the rest padding.
std::vector<std::uint32_t> Rows(int width, int height, int pitch, std::uint32_t seed) {
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(pitch) * height, kPadding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[static_cast<std::size_t>(y) * pitch + x] = (seed += 0x9E3779B9u) * 2654435761u;
    return rows;
}

TEST(SwizzleTest, EveryPathSwapsRedAndBlueAsTheScalarOneDoes) {
    struct Case {
        int width, height, sourcePitch, targetPitch;  // pitches in pixels
    };
    // Width 15 is 3 past a multiple of 4 and 7 past a multiple of 8; widths 8 and 640 divide
    // evenly by both.
    const Case cases[] = {{1, 1, 1, 1},    {3, 2, 3, 5},    {7, 3, 9, 7},   {8, 2, 8, 8},
                          {15, 4, 16, 17}, {33, 3, 40, 35}, {640, 2, 640, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", pitches " << c.sourcePitch << "/" << c.targetPitch);
        const std::vector<std::uint32_t> source = Rows(c.width, c.height, c.sourcePitch, static_cast<std::uint32_t>(c.width));
        std::vector<std::uint32_t> scalar(static_cast<std::size_t>(c.targetPitch) * c.height, kPadding);
        // The pitches go in as bytes, hence the 4 for each 32-bit pixel.
        SwapRedBlue(source.data(), c.sourcePitch * 4, scalar.data(), c.targetPitch * 4, c.width, c.height, Path::Scalar);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.targetPitch; ++x) {
                const auto* in = reinterpret_cast<const std::uint8_t*>(&source[static_cast<std::size_t>(y) * c.sourcePitch + x]);
                const auto* out = reinterpret_cast<const std::uint8_t*>(&scalar[static_cast<std::size_t>(y) * c.targetPitch + x]);
                if (x >= c.width) {
                    ASSERT_EQ(scalar[static_cast<std::size_t>(y) * c.targetPitch + x], kPadding) << "padding at " << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(out[0] == in[2] && out[1] == in[1] && out[2] == in[0] && out[3] == in[3]) << x << "," << y;
            }
        for (const Path path : {Path::Ssse3, Path::Avx2}) {
            // Calling a path the processor lacks could stop the whole run on an illegal
            // instruction.
            if (!Runs(path)) continue;
            std::vector<std::uint32_t> wide(scalar.size(), kPadding);
            SwapRedBlue(source.data(), c.sourcePitch * 4, wide.data(), c.targetPitch * 4, c.width, c.height, path);
            // The whole buffers are compared, so the padding checked in the scalar result is
            // checked here as well.
            EXPECT_EQ(wide, scalar) << NameOf(path);
        }
    }
}

} // namespace
