// The red-blue swap, a row at a time: the widest path takes as many pixels as it can at once,
// the row's last few go four at a time, then one by one.
#include "engine/platform/Swizzle.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#define MIMBLETON_SWIZZLE_X86 1
#include <immintrin.h>
#endif

namespace Engine::Swizzle {
namespace {

// Bits 8 to 15 and 24 to 31 stay, while the lowest byte trades with bits 16 to 23: 0x11223344
// becomes 0x11443322.
std::uint32_t Swapped(std::uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

// Starts at pixel x, where the wider paths stopped, and does the whole row when x is 0.
int RowScalar(const std::uint32_t* s, std::uint32_t* d, int width, int x) {
    for (; x < width; ++x) d[x] = Swapped(s[x]);
    return x;
}

#ifdef MIMBLETON_SWIZZLE_X86

// Each pixel's bytes 0 and 2 trade places (within each 128-bit lane).
#define MIMBLETON_SWAP_ORDER 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15

// The target attribute lets this one function use SSSE3 whatever the rest is built for, so it may
// run only after Runs has agreed. Returns how many pixels were done, a multiple of four; the
// caller finishes the rest.
__attribute__((target("ssse3"))) int RowSsse3(const std::uint32_t* s, std::uint32_t* d, int width) {
    const __m128i order = _mm_setr_epi8(MIMBLETON_SWAP_ORDER);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_shuffle_epi8(a, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), _mm_shuffle_epi8(b, order));
    }
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_shuffle_epi8(a, order));
    }
    return x;
}

__attribute__((target("avx2"))) int RowAvx2(const std::uint32_t* s, std::uint32_t* d, int width) {
    // The 256-bit shuffle works on each 128-bit half separately, so the order is given once for
    // each.
    const __m256i order = _mm256_setr_epi8(MIMBLETON_SWAP_ORDER, MIMBLETON_SWAP_ORDER);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_shuffle_epi8(a, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + 8), _mm256_shuffle_epi8(b, order));
    }
    // One more block of eight if it fits, which leaves at most seven pixels to the narrower paths.
    for (; x + 8 <= width; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_shuffle_epi8(a, order));
    }
    return x;
}

#endif

} // namespace

bool Runs(Path path) {
    // Simd may know other levels; those are refused here even where the processor supports them.
    return (path == Path::Scalar || path == Path::Ssse3 || path == Path::Avx2) && Simd::Supported(path);
}

Path Best() {
    // Worked out on the first call and kept, so later frames don't ask the processor again.
    static const Path best = Runs(Path::Avx2) ? Path::Avx2 : Runs(Path::Ssse3) ? Path::Ssse3 : Path::Scalar;
    return best;
}

void SwapRedBlue(const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch, int width,
                 int height, Path path) {
    // A path that cannot run here becomes the scalar one instead of reaching an instruction the
    // processor lacks.
    if (!Runs(path)) path = Path::Scalar;
    for (int y = 0; y < height; ++y) {
        // Pitches count bytes and may include padding after the pixels, so rows are stepped
        // through byte pointers; widening y first keeps the product from overflowing int.
        const auto* s = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(source) +
                                                               static_cast<std::ptrdiff_t>(y) * sourcePitch);
        auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(target) +
                                                   static_cast<std::ptrdiff_t>(y) * targetPitch);
        int x = 0;
#ifdef MIMBLETON_SWIZZLE_X86
        // With AVX2 and a width of 23, this does 16 pixels, the SSSE3 row 4 more, and the scalar
        // row the last 3.
        if (path == Path::Avx2) x = RowAvx2(s, d, width);
        // The AVX2 row's last four to seven pixels too (a processor with AVX2 has SSSE3).
        if (path != Path::Scalar) x += RowSsse3(s + x, d + x, width - x);
#endif
        RowScalar(s, d, width, x);
    }
}

} // namespace Engine::Swizzle
