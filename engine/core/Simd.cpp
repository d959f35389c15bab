/*
 * Asks the compiler's CPU detection which x86 vector levels can run here, and names the levels for
 * display.
 */
#include "engine/core/Simd.h"

namespace Engine::Simd {

bool Supported(Level level) {
#if defined(__x86_64__) || defined(__i386__)
    // Function-level statics, so detection runs on the first call and later calls only read the
    // results.
    static const bool sse2 = __builtin_cpu_supports("sse2"), ssse3 = __builtin_cpu_supports("ssse3"),
                      avx2 = __builtin_cpu_supports("avx2");
    switch (level) {
    case Level::Scalar: return true;
    case Level::Sse2: return sse2;
    case Level::Ssse3: return ssse3;
    case Level::Avx2: return avx2;
    }
    // Reached only by a value outside the enum.
    return false;
#else
    return level == Level::Scalar;
#endif
}

const char* NameOf(Level level) {
    switch (level) {
    case Level::Scalar: return "scalar";
    case Level::Sse2: return "SSE2";
    case Level::Ssse3: return "SSSE3";
    case Level::Avx2: return "AVX2";
    }
    return "?";
}

} // namespace Engine::Simd
