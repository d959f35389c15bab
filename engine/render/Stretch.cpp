// SDL 2's linear stretch (SDL_stretch.c, scale_mat_SSE): 16.16 fixed-point steps with the
// first pixel's centre rounded as pixman does, 7-bit weights, the two rows weighted first in
// 16 bits, then the two columns in 32 bits, shifted down by 14 once; the texels left and right
// of (or above and below) the picture repeat its edge. The same sums are done here, the rows'
// weighting once per texel of the row rather than once per pixel drawn, and only between the
// first and last texel that is not zero.
#include "engine/render/Stretch.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__)
#define MIMBLETON_STRETCH_SSE2 1
#include <emmintrin.h>
#endif

namespace Engine::Stretch {

#ifdef MIMBLETON_STRETCH_SSE2
namespace {

constexpr int kPrecision = 7;
constexpr int kOne = 1 << kPrecision;
constexpr int kLargest = 16384;  // far inside what SDL's fixed point holds

// Where SDL starts and steps along one axis, and how many pixels at each end repeat the edge.
struct Axis {
    int start = 0, step = 0, before = 0, after = 0;
};

Axis AxisOf(int texels, int pixels) {
    Axis axis;
    axis.step = static_cast<int>((static_cast<std::uint32_t>(texels) << 16) / static_cast<std::uint32_t>(pixels));
    // The first pixel's centre, half a step in, rounded; then back to the texel's origin.
    axis.start = static_cast<int>((static_cast<std::int64_t>(axis.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int at = axis.start;
    for (int i = 0; i < pixels; ++i, at += axis.step) {
        if (at < 0) ++axis.before;
        else if (static_cast<int>(static_cast<std::uint32_t>(at) >> 16) > texels - 2) ++axis.after;
    }
    return axis;
}

int Fraction(int at) { return static_cast<int>(static_cast<std::uint32_t>(at >> (16 - kPrecision)) & (kOne - 1)); }

const std::uint32_t* RowOf(Blend::ConstRows rows, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(rows.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * rows.pitch);
}

std::uint32_t* RowOf(Blend::Rows rows, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(rows.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * rows.pitch);
}

// The texels of a row from the first to past the last that is not zero (begin == end: none).
Blend::RowSpan NotZeroRow(const std::uint32_t* row, int width) {
    int begin = 0, end = width;
    const __m128i zero = _mm_setzero_si128();
    auto allZero = [&](int x) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), zero)) ==
               0xFFFF;
    };
    while (begin + 4 <= width && allZero(begin)) begin += 4;
    while (end - 4 >= begin && allZero(end - 4)) end -= 4;
    while (begin < end && row[begin] == 0) ++begin;
    while (end > begin && row[end - 1] == 0) --end;
    return {begin, end};
}

} // namespace
#endif

void NotZero(Blend::ConstRows picture, int width, int height, Blend::RowSpan* spans) {
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(picture.pixels) + static_cast<std::ptrdiff_t>(y) * picture.pitch);
#ifdef MIMBLETON_STRETCH_SSE2
        spans[y] = NotZeroRow(row, width);
#else
        int begin = 0, end = width;
        while (begin < end && row[begin] == 0) ++begin;
        while (end > begin && row[end - 1] == 0) --end;
        spans[y] = {begin, end};
#endif
    }
}

bool Linear(Blend::ConstRows source, int width, int height, Blend::Rows target, int targetWidth, int targetHeight,
            const Blend::RowSpan* given) {
#ifdef MIMBLETON_STRETCH_SSE2
    if (width < 2 || height < 2 || targetWidth < 1 || targetHeight < 1 || width > kLargest || height > kLargest ||
        targetWidth > kLargest || targetHeight > kLargest || SDL_HasSSE2() != SDL_TRUE)
        return false;
    const Axis across = AxisOf(width, targetWidth), down = AxisOf(height, targetHeight);
    static thread_local std::vector<Blend::RowSpan> found;
    const Blend::RowSpan* spans = given;
    if (!spans) {
        found.resize(static_cast<std::size_t>(height));
        NotZero(source, width, height, found.data());
        spans = found.data();
    }
    // One row of texels weighted between its two source rows: four 16-bit channels a texel,
    // with room for the texel past the last read beside it.
    static thread_local std::vector<std::uint16_t> weighted;
    weighted.resize(static_cast<std::size_t>(width + 2) * 4);
    std::uint16_t* v = weighted.data();
    // The same for every row: the left texel of each pixel and its two weights, paired as
    // 16-bit lanes (the left texel's low).
    static thread_local std::vector<int> lefts;
    static thread_local std::vector<int> weightsOf;
    lefts.resize(static_cast<std::size_t>(targetWidth));
    weightsOf.resize(static_cast<std::size_t>(targetWidth));
    for (int i = 0, column = across.start + across.before * across.step; i < targetWidth; ++i) {
        int left = 0, weight = 0;
        if (i >= targetWidth - across.after) {
            left = width - 2, weight = kOne;
        } else if (i >= across.before) {
            left = static_cast<int>(static_cast<std::uint32_t>(column) >> 16), weight = Fraction(column);
            column += across.step;
        }
        lefts[static_cast<std::size_t>(i)] = left;
        weightsOf[static_cast<std::size_t>(i)] = (weight << 16) | (kOne - weight);
    }
    const __m128i zero = _mm_setzero_si128();
    int at = down.start;
    for (int y = 0; y < targetHeight; ++y, at += down.step) {
        // The two source rows and the second's weight.
        int top = 0, fraction = 0;
        bool edge = y < down.before || y > targetHeight - 1 - down.after;
        if (edge) top = y < down.before ? 0 : height - 1;
        else top = static_cast<int>(static_cast<std::uint32_t>(at) >> 16), fraction = Fraction(at);
        const int bottom = edge ? top : top + 1;
        const std::uint32_t* r0 = RowOf(source, top);
        const std::uint32_t* r1 = RowOf(source, bottom);
        std::uint32_t* out = RowOf(target, y);
        const Blend::RowSpan a = spans[top], b = spans[bottom];
        int begin = a.begin < a.end ? a.begin : width, end = a.begin < a.end ? a.end : 0;
        if (b.begin < b.end) begin = std::min(begin, b.begin), end = std::max(end, b.end);
        if (begin >= end) {
            std::fill(out, out + targetWidth, 0u);
            continue;
        }
        // The rows weighted for the texels from the one before the first not zero to the one
        // past the last: those outside are zero in both rows, and so are their weighted sums.
        const __m128i w0 = _mm_set1_epi16(static_cast<short>(kOne - fraction)), w1 = _mm_set1_epi16(static_cast<short>(fraction));
        const int from = std::max(begin - 1, 0), to = std::min(end + 1, width);
        int x = from;
        for (; x + 2 <= to; x += 2) {
            const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x));
            const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x));
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p0, zero), w0),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(p1, zero), w1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x * 4), sum);
        }
        for (; x < to; ++x)
            for (int c = 0; c < 4; ++c)
                v[x * 4 + c] = static_cast<std::uint16_t>(((r0[x] >> (8 * c)) & 0xFF) * static_cast<unsigned>(kOne - fraction) +
                                                          ((r1[x] >> (8 * c)) & 0xFF) * static_cast<unsigned>(fraction));
        // Each pixel from the two texels it lies between; zero where both are.
        const int first = static_cast<int>(std::lower_bound(lefts.begin(), lefts.end(), begin - 1) - lefts.begin());
        const int last = static_cast<int>(std::upper_bound(lefts.begin(), lefts.end(), end - 1) - lefts.begin());
        std::fill(out, out + first, 0u);
        std::fill(out + last, out + targetWidth, 0u);
        // Both texels' channels, each paired with the other's, times their weights.
        auto pixel = [&](int i) {
            const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + lefts[static_cast<std::size_t>(i)] * 4));
            const __m128i paired = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
            const __m128i weights = _mm_set1_epi32(weightsOf[static_cast<std::size_t>(i)]);
            return _mm_srli_epi32(_mm_madd_epi16(paired, weights), 2 * kPrecision);
        };
        int i = first;
        for (; i + 2 <= last; i += 2) {
            const __m128i two = _mm_packs_epi32(pixel(i), pixel(i + 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two, zero));
        }
        if (i < last) {
            const __m128i one = _mm_packs_epi32(pixel(i), zero);
            out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, zero)));
        }
    }
    return true;
#else
    (void)source, (void)width, (void)height, (void)target, (void)targetWidth, (void)targetHeight, (void)given;
    return false;
#endif
}

} // namespace Engine::Stretch
