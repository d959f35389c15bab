// The processor's vector instruction sets that the engine's hand-written loops use, looked
// up once: each loop (the blends, the window's red-blue swap) offers the levels it has code
// for and takes the widest the processor runs.
#pragma once

namespace Engine::Simd {

enum class Level { Scalar, Sse2, Ssse3, Avx2 };

// Whether this processor runs the level (Scalar always; the others only on x86).
bool Supported(Level level);
const char* NameOf(Level level);

} // namespace Engine::Simd
