/*
 * Steps a four-word state and shapes its output into numbers. InitState fills the words and Next
 * advances them; the integer draws go through Below, while Value takes Next's bits directly.
 */
#include "engine/core/Random.h"

namespace Engine {

Random& Random::Shared() {
    static Random random;
    return random;
}

void Random::InitState(std::int32_t seed) {
    // Spread the seed over the four words so that nearby seeds give unrelated streams;
    // xorshift128 must never hold an all-zero state.
    std::uint32_t s = static_cast<std::uint32_t>(seed);
    auto mix = [&s]() {
        s = 1812433253u * (s ^ (s >> 30)) + 1u;
        return s;
    };
    x_ = mix();
    y_ = mix();
    z_ = mix();
    w_ = mix();
    if ((x_ | y_ | z_ | w_) == 0) w_ = 1;
}

std::uint32_t Random::Next() {
    std::uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

std::uint64_t Random::Below(std::uint64_t span) {
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t range = std::uint64_t{1} << 32;
    // The largest multiple of span up to 2^32: for span 10 it is 4294967290, so the top six values
    // are drawn again. A span above 2^32 would give 0 and loop forever.
    const std::uint64_t limit = range - range % span;
    std::uint64_t draw;
    do {
        draw = Next();
    } while (draw >= limit);
    return draw % span;
}

std::int32_t Random::Range(std::int32_t lo, std::int32_t hi) {
    // Returns without drawing, so the sequence does not advance.
    if (lo == hi) return lo;
    if (hi < lo) {
        auto span = static_cast<std::uint64_t>(std::int64_t{lo} - hi);
        return static_cast<std::int32_t>(std::int64_t{lo} - static_cast<std::int64_t>(Below(span)));
    }
    auto span = static_cast<std::uint64_t>(std::int64_t{hi} - lo);
    return static_cast<std::int32_t>(std::int64_t{lo} + static_cast<std::int64_t>(Below(span)));
}

std::int32_t Random::RangeInclusive(std::int32_t lo, std::int32_t hi) {
    // hi + 1 can't overflow, because hi is below lo.
    if (hi < lo) return Range(lo, hi + 1);
    auto span = static_cast<std::uint64_t>(std::int64_t{hi} - lo) + 1;  // at most 2^32
    return static_cast<std::int32_t>(std::int64_t{lo} + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    // The 24 bits kept fit a float exactly, so the largest result is 16777215/16777216 and nothing
    // rounds up to 1.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

} // namespace Engine
