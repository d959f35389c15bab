// The one shared pseudo-random generator (xorshift128). Every random draw of the game
// goes through it, so that a test can seed it and replay a story.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    static Random& Shared();

    explicit Random(std::int32_t seed = 0) { InitState(seed); }

    void InitState(std::int32_t seed);
    // An integer in [lo, hi); lo when lo == hi. With hi < lo the range is (hi, lo].
    std::int32_t Range(std::int32_t lo, std::int32_t hi);
    // An integer in [lo, hi], both ends included; the whole int range is allowed.
    // With hi < lo it is Range(lo, hi + 1).
    std::int32_t RangeInclusive(std::int32_t lo, std::int32_t hi);
    // A float in [0, 1).
    float Value();

private:
    std::uint32_t Next();
    // Uniform in [0, span), span > 0.
    std::uint64_t Below(std::uint64_t span);

    std::uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
};

} // namespace Engine
