// The blends, each as SDL 2's x86 blitter computes it (BlitRGBtoRGBPixelAlphaMMX,
// BlitRGBtoRGBSurfaceAlphaMMX with its half-alpha shortcut, Blit4to4MaskAlpha): the same
// products, shifts and wrapping adds, so that a frame drawn here is the frame SDL would have
// drawn. Wider paths run the same arithmetic on more pixels at once; a row's last few pixels
// go four at a time, then one by one (padded to a vector they cost no less).
#include "engine/render/Blend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// With this macro defined, each row goes through up to three stages: the AVX2 loop takes eights,
// the SSE2 loop fours, and the scalar loop what remains. Each vector loop returns how many pixels
// it finished, and the next stage starts from there. All stages must give the same bytes for a
// pixel, since its position in the row decides which one handles it.
#define MIMBLETON_BLEND_X86 1
#include <immintrin.h>
#endif

namespace Engine::Blend {
namespace {

// The alpha byte is the top one of a pixel read as a 32-bit word, so the code gets at it with this
// mask or a shift by 24.
constexpr std::uint32_t kAlpha = 0xFF000000u;

// The pitch counts bytes and may exceed four times the width, so the step goes through a byte
// pointer. The cast before the multiplication keeps large offsets from overflowing an int.
std::uint32_t* RowOf(Rows rows, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(rows.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * rows.pitch);
}

const std::uint32_t* RowOf(ConstRows rows, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(rows.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * rows.pitch);
}

// Asks for the row two below, of the picture and the frame, while this one is blended: a
// sprite's rows lie a frame's pitch apart, farther than the processor looks ahead by itself.
void PrefetchRow(const std::uint32_t* source, const std::uint32_t* target, int width) {
    const auto* s = reinterpret_cast<const char*>(source);
    const auto* d = reinterpret_cast<const char*>(target);
    // One request per 64-byte step, for the source as a read and for the target as a write. A
    // width of zero asks for nothing, which is what an empty span passes.
    for (int byte = 0; byte < width * 4; byte += 64) {
        __builtin_prefetch(s + byte);
        __builtin_prefetch(d + byte, 1);
    }
}

// Source 200 over frame 100 with alpha 128 gives (200 * 128 >> 8) + (100 * 127 >> 8) = 100 + 49 =
// 149. The two factors add up to 255, so a sum is at most 254 and cannot carry into the next
// channel.
std::uint32_t PixelAlphaOne(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    // The two ends need their own returns: shifting by 8 divides by 256, not 255, so the formula
    // would turn a frame channel of 100 into 99 under a clear pixel, and a solid source's 255 into
    // 254.
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    // The alpha byte: the source's own times 255, the frame's times what shows through.
    out |= (((a * 255) >> 8) + (((d >> 24) * (255 - a)) >> 8)) << 24;
    return out;
}

std::uint32_t SurfaceAlphaOne(std::uint32_t s, std::uint32_t d, std::uint32_t alpha) {
    // The mean of both pixels, all channels in one word. Clearing each low bit first keeps the
    // shift from moving it into the channel below; the last term puts back the 1 lost when both
    // were odd. 201 and 101 give 150 + 1 = 151, while 201 and 100 give 150.
    if (alpha == 128) return ((((s & 0x00fefefeu) + (d & 0x00fefefeu)) >> 1) + (s & d & 0x00010101u)) | kAlpha;
    std::uint32_t out = kAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = static_cast<int>((s >> shift) & 0xFF), dc = static_cast<int>((d >> shift) & 0xFF);
        // A 16-bit product shifted down and added byte-wise, as the MMX code does.
        const std::uint32_t step = (static_cast<std::uint32_t>((sc - dc) * static_cast<int>(alpha)) & 0xFFFFu) >> 8;
        // A negative difference relies on the wrap: source 50, frame 200, alpha 64 gives -9600,
        // which is 55936 in 16 bits and 218 after the shift; 200 + 218 = 418 leaves 162 in the
        // byte. Without the mask the carry would spill into the next channel.
        out |= ((static_cast<std::uint32_t>(dc) + step) & 0xFFu) << shift;
    }
    return out;
}

void PixelAlphaScalar(const std::uint32_t* s, std::uint32_t* d, int from, int width) {
    for (int x = from; x < width; ++x) d[x] = PixelAlphaOne(s[x], d[x]);
}

void SurfaceAlphaScalar(const std::uint32_t* s, std::uint32_t* d, int from, int width, std::uint32_t alpha) {
    for (int x = from; x < width; ++x) d[x] = SurfaceAlphaOne(s[x], d[x], alpha);
}

#ifdef MIMBLETON_BLEND_X86

// Blends whole groups of four and returns the number of pixels handled, a multiple of four; up to
// three are left to the caller. Loads and stores are unaligned because a row may start at any
// pixel of a span.
int PixelAlphaSse2(const std::uint32_t* sp, std::uint32_t* dp, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kAlpha));
    // Ored into the factors, this makes the alpha lane's factor 255 whatever the alpha is, which
    // gives the a * 255 of the scalar code. Colour lanes keep the alpha itself.
    const __m128i alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i ones = _mm_set1_epi16(0xFF);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + x));
        const __m128i sa = _mm_and_si128(s, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(sa, zero);
        const __m128i solid = _mm_cmpeq_epi32(sa, alphaMask);
        // Four clear pixels leave the frame as it is, so it is neither read nor written. Four
        // solid ones are stored as they are, without reading the frame.
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        if (_mm_movemask_epi8(solid) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + x), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + x));
        auto half = [&](__m128i s16, __m128i d16) {
            // Copies lane 3 of each pixel, its alpha, into all four of its lanes.
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            // The largest product, 255 * 255 = 65025, still fits an unsigned 16-bit lane, so the
            // low half is the whole product. The shift must be the logical one, since such a lane
            // would count as negative in an arithmetic shift.
            const __m128i fromSource = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a, alphaLanes)), 8);
            // For a value from 0 to 255, xor with 0xFF equals 255 minus it: 128 becomes 127.
            const __m128i fromFrame = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a, ones)), 8);
            return _mm_add_epi16(fromSource, fromFrame);
        };
        const __m128i blended = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                                 half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        // In a mixed group the solid pixels take the source and the clear ones the frame, as in
        // the scalar early returns; the blended result is used only where neither mask is set.
        const __m128i kept = _mm_or_si128(_mm_and_si128(solid, s), _mm_and_si128(clear, d));
        const __m128i out = _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(solid, clear), blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + x), out);
    }
    return x;
}

// The same contract as the pixel-alpha loop, but one alpha serves the whole picture, so there are
// no groups to skip. The source's fourth byte has no influence: the result's alpha is forced to
// opaque before each store.
int SurfaceAlphaSse2(const std::uint32_t* sp, std::uint32_t* dp, int width, std::uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kAlpha));
    int x = 0;
    if (alpha == 128) {
        const __m128i high = _mm_set1_epi32(0x00fefefe), low = _mm_set1_epi32(0x00010101);
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + x));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + x));
            // The top byte is masked off in both operands, so the 32-bit sum cannot overflow. A
            // carry out of a channel lands in the cleared low bit of the next one, and the shift
            // brings it back.
            const __m128i mean = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(s, high), _mm_and_si128(d, high)), 1);
            const __m128i out = _mm_add_epi32(mean, _mm_and_si128(_mm_and_si128(s, d), low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + x), _mm_or_si128(out, opaque));
        }
        return x;
    }
    const short a = static_cast<short>(alpha);
    // The zero sits in the alpha lane of each pixel, so its step is zero and the source's ignored
    // byte drops out.
    const __m128i factor = _mm_set_epi16(0, a, a, a, 0, a, a, a);
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + x));
        auto half = [&](__m128i s16, __m128i d16) {
            const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s16, d16), factor), 8);
            // The addition must be byte-wise. In the example of frame 200 and step 218 a 16-bit
            // sum would be 418, which the pack below would saturate to 255; the byte sum wraps to
            // 162, as the scalar code does.
            return _mm_add_epi8(step, d16);
        };
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                             half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + x), _mm_or_si128(out, opaque));
    }
    return x;
}

// Two pixels' channels widened to 16 bits each (the lambdas of the SSE2 code cannot take
// the AVX2 target, so the halves are functions of their own here).
__attribute__((target("avx2"), always_inline)) inline __m256i PixelAlphaHalf(__m256i s16, __m256i d16, __m256i a,
                                                                             __m256i alphaLanes, __m256i ones) {
    // s16 and d16 hold each channel times 256, so the high half of the product is SDL's
    // (channel * factor) >> 8.
    const __m256i fromSource = _mm256_mulhi_epu16(s16, _mm256_or_si256(a, alphaLanes));
    // With the channel in the lane's high byte, 100 * 256 * 127 >> 16 is 49, the same as 100 * 127
    // >> 8. This saves the separate shift of the SSE2 loop.
    const __m256i fromFrame = _mm256_mulhi_epu16(d16, _mm256_xor_si256(a, ones));
    return _mm256_add_epi16(fromSource, fromFrame);
}

// The SSE2 step on sixteen lanes. Here channels arrive in the low byte, not times 256, because the
// step needs the low 16 bits of a signed difference times the factor.
__attribute__((target("avx2"), always_inline)) inline __m256i SurfaceAlphaHalf(__m256i s16, __m256i d16, __m256i factor) {
    const __m256i step = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), factor), 8);
    return _mm256_add_epi8(step, d16);
}

// Eight pixels at a time, with up to seven left over. The target attribute lets this function use
// AVX2 in a build that does not assume it, so it may be called only once Runs has accepted that
// level.
__attribute__((target("avx2"))) int PixelAlphaAvx2(const std::uint32_t* sp, std::uint32_t* dp, int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(kAlpha));
    const __m256i alphaLanes = _mm256_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m256i ones = _mm256_set1_epi16(0xFF);
    // Byte 3 of pixels 0 and 1 (or 2 and 3) of each 128-bit half into the low bytes of
    // their lanes; -128 leaves a zero.
    const __m256i spreadLow = _mm256_setr_epi8(3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128, 3,
                                               -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128);
    const __m256i spreadHigh = _mm256_setr_epi8(11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15,
                                                -128, 11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128,
                                                15, -128);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + x));
        const __m256i sa = _mm256_and_si256(s, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
        const __m256i solid = _mm256_cmpeq_epi32(sa, alphaMask);
        // All 32 byte flags set read as -1 in an int, the counterpart of 0xFFFF for 16 bytes.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        if (_mm256_movemask_epi8(solid) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + x), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + x));
        // Unpacking and packing both work within each 128-bit half: the pixels keep their places.
        // Each pixel's alpha in its channels' 16-bit lanes, for the two pixels of each half.
        const __m256i aLow = _mm256_shuffle_epi8(s, spreadLow), aHigh = _mm256_shuffle_epi8(s, spreadHigh);
        // Zero comes first in the unpacking, so that each channel becomes the high byte of its
        // lane, as PixelAlphaHalf expects. Swapping the operands would make nearly every product's
        // high half vanish.
        const __m256i blended = _mm256_packus_epi16(
            PixelAlphaHalf(_mm256_unpacklo_epi8(zero, s), _mm256_unpacklo_epi8(zero, d), aLow, alphaLanes, ones),
            PixelAlphaHalf(_mm256_unpackhi_epi8(zero, s), _mm256_unpackhi_epi8(zero, d), aHigh, alphaLanes, ones));
        const __m256i kept = _mm256_or_si256(_mm256_and_si256(solid, s), _mm256_and_si256(clear, d));
        const __m256i out = _mm256_or_si256(kept, _mm256_andnot_si256(_mm256_or_si256(solid, clear), blended));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + x), out);
    }
    return x;
}

__attribute__((target("avx2"))) int SurfaceAlphaAvx2(const std::uint32_t* sp, std::uint32_t* dp, int width,
                                                     std::uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kAlpha));
    int x = 0;
    // Alpha 128 must take the averaging formula in every path, as the general one can round
    // differently: source 0 over frame 1 gives 0 in both, but the leftover pixels of a row must
    // match in all cases.
    if (alpha == 128) {
        const __m256i high = _mm256_set1_epi32(0x00fefefe), low = _mm256_set1_epi32(0x00010101);
        for (; x + 8 <= width; x += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + x));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + x));
            const __m256i mean =
                _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(s, high), _mm256_and_si256(d, high)), 1);
            const __m256i out = _mm256_add_epi32(mean, _mm256_and_si256(_mm256_and_si256(s, d), low));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + x), _mm256_or_si256(out, opaque));
        }
        return x;
    }
    const short a = static_cast<short>(alpha);
    const __m256i factor = _mm256_set_epi16(0, a, a, a, 0, a, a, a, 0, a, a, a, 0, a, a, a);
    for (; x + 8 <= width; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + x));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + x));
        const __m256i out =
            _mm256_packus_epi16(SurfaceAlphaHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), factor),
                                SurfaceAlphaHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), factor));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + x), _mm256_or_si256(out, opaque));
    }
    return x;
}

#endif

} // namespace

// The list comes first so that a level without a loop here is refused even if the processor
// supports it.
bool Runs(Path path) {
    return (path == Path::Scalar || path == Path::Sse2 || path == Path::Avx2) && Simd::Supported(path);
}

Path Best() {
    // Worked out on the first call and kept, as this is the default argument of both blends and so
    // runs for each such call.
    static const Path best = Runs(Path::Avx2) ? Path::Avx2 : Runs(Path::Sse2) ? Path::Sse2 : Path::Scalar;
    return best;
}

// Only alpha decides, so colours under clear pixels do not count, and clear gaps between drawn
// pixels stay inside the span. In a row of 10 with only pixel 5 visible, the fours move begin to 4
// and end to 6, and the single steps give {5, 6}. A fully clear row ends as {width, width}.
void FindSpans(ConstRows picture, int width, int height, RowSpan* spans) {
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = RowOf(picture, y);
        int begin = 0, end = width;
#ifdef MIMBLETON_BLEND_X86
        // Four pixels at a time while all four are clear, from either end.
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kAlpha)), zero = _mm_setzero_si128();
        // Reads four pixels from x, so both loops check first that the group lies between the
        // bounds still open; nothing outside the row is read.
        auto clear = [&](int x) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alphaMask), zero)) == 0xFFFF;
        };
        while (begin + 4 <= width && clear(begin)) begin += 4;
        while (end - 4 >= begin && clear(end - 4)) end -= 4;
#endif
        while (begin < end && (row[begin] & kAlpha) == 0) ++begin;
        while (end > begin && (row[end - 1] & kAlpha) == 0) --end;
        spans[y] = {begin, end};
    }
}

void PixelAlpha(ConstRows source, Rows target, int width, int height, Path path, const RowSpan* spans) {
    // An unsupported request falls back to the scalar loop, which gives the same picture more
    // slowly.
    if (!Runs(path)) path = Path::Scalar;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* s = RowOf(source, y);
        std::uint32_t* d = RowOf(target, y);
        int first = 0, last = width;
        if (spans) {
            // Spans may reach outside the drawn part, as RunFrameCopy shifts them by the
            // clipped-off columns: {2, 40} less 10 is {-8, 30}, and for a width of 20 becomes 0 to
            // 20. Using first as the lower bound for last makes a span wholly to the left come out
            // empty, never negative.
            first = std::clamp(spans[y].begin, 0, width);
            last = std::clamp(spans[y].end, first, width);
            s += first;
            d += first;
        }
        // The bound keeps the look-ahead within both the rows and the spans array. It applies the
        // same clamping, so that only pixels to be blended are fetched.
        if (y + 2 < height) {
            const int ahead = spans ? std::clamp(spans[y + 2].begin, 0, width) : 0;
            const int aheadEnd = spans ? std::clamp(spans[y + 2].end, ahead, width) : width;
            PrefetchRow(RowOf(source, y + 2) + ahead, RowOf(target, y + 2) + ahead, aheadEnd - ahead);
        }
        const int count = last - first;
        int done = 0;
#ifdef MIMBLETON_BLEND_X86
        if (path == Path::Avx2) done = PixelAlphaAvx2(s, d, count);
        // The last four or more pixels (all of them without AVX2), four at a time.
        if (path != Path::Scalar) done += PixelAlphaSse2(s + done, d + done, count - done);
#endif
        // For a count of 15 the AVX2 loop does 8, the SSE2 loop 4 and this one the last 3; on the
        // scalar path done is still 0 and it does them all.
        PixelAlphaScalar(s, d, done, count);
    }
}

// Alpha 255 does not reproduce the source exactly: 255 over 0 gives 65025 >> 8 = 254. KindOf
// chooses this blend only for an alpha below 255.
void SurfaceAlpha(ConstRows source, Rows target, int width, int height, std::uint8_t alpha, Path path) {
    if (!Runs(path)) path = Path::Scalar;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* s = RowOf(source, y);
        std::uint32_t* d = RowOf(target, y);
        // No prefetch: a faded panel's rows run the frame's width, which the processor follows by
        // itself, and asking costs it a tenth more.
        int done = 0;
#ifdef MIMBLETON_BLEND_X86
        if (path == Path::Avx2) done = SurfaceAlphaAvx2(s, d, width, alpha);
        if (path != Path::Scalar) done += SurfaceAlphaSse2(s + done, d + done, width - done, alpha);
#endif
        SurfaceAlphaScalar(s, d, done, width, alpha);
    }
}

// Setting the alpha byte is what separates this from a plain copy: the source's fourth byte
// carries no meaning, while the frame's is its alpha.
void Opaque(ConstRows source, Rows target, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* s = RowOf(source, y);
        std::uint32_t* d = RowOf(target, y);
        int x = 0;
#ifdef MIMBLETON_BLEND_X86
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(kAlpha));
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                             _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), opaque));
#endif
        for (; x < width; ++x) d[x] = s[x] | kAlpha;
    }
}

} // namespace Engine::Blend
