/*
 * Clamps values, draws random numbers and does small vector arithmetic in static functions that
 * keep no state of their own. The draws share one engine generator with Srand, so seeding changes
 * the draws that follow, whoever makes them. Integers worked out in float come back through ToInt,
 * which handles NaN and values out of range before the cast.
 */
#include "framework/core/AMath.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

#include <climits>
#include <cmath>

namespace Client::Framework {
namespace {

// Float to int dropping the fraction, saturating instead of overflowing.
std::int32_t ToInt(float value) {
    // Casting NaN or an out-of-range float to an integer is undefined in C++, so these cases are
    // settled before the cast.
    if (std::isnan(value)) return 0;
    // 2147483648 is 2^31, which a float holds exactly, while INT32_MAX it cannot. The lower test
    // is strict because -2^31 itself still fits.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value < -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

} // namespace

float AMath::Range(float min, float value, float max) {
    // The lower bound is applied last, which is why it wins: Range(5, 3, 1) first gives 1, then 5.
    float m = max < value ? max : value;
    return m < min ? min : m;
}

std::int32_t AMath::Range(std::int32_t min, std::int32_t value, std::int32_t max) {
    // For example, 16777217 within wide bounds comes back as 16777216.
    return ToInt(Range(static_cast<float>(min), static_cast<float>(value), static_cast<float>(max)));
}

void AMath::Srand() {
    auto ticks = static_cast<std::uint64_t>(Engine::Clock::Main().LocalTicks());
    Engine::Random::Shared().InitState(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
}

std::int32_t AMath::Rand(std::int32_t min, std::int32_t max) {
    // [min, max + 1) without overflowing at INT32_MAX.
    return Engine::Random::Shared().RangeInclusive(min, max);
}

float AMath::FRand(float min, float max, std::int32_t per) {
    const float p = static_cast<float>(per);
    // The draw is made on whole steps: FRand(0.5, 1.5, 10) draws k from 5 to 15 and returns k /
    // 10. `per` must not be 0.
    const std::int32_t lo = ToInt(std::floor(min * p));
    const std::int32_t hi = ToInt(std::floor(max * p));
    const std::int32_t k = Engine::Random::Shared().RangeInclusive(lo, hi);
    return static_cast<float>(k) / p;
}

std::int32_t AMath::Lots(std::span<const std::int32_t> lots) {
    // The sum is 64-bit so that large weights cannot overflow it.
    std::int64_t total = 0;
    for (std::int32_t lot : lots) total += lot;
    if (total <= 0) return -1;
    std::int64_t r = Engine::Random::Shared().Range(0, static_cast<std::int32_t>(total > INT32_MAX ? INT32_MAX : total));
    for (std::size_t i = 0; i < lots.size(); ++i) {
        // Each weight takes its share off the draw until it goes below zero. With lots {10, 30,
        // 60} and a draw of 25, 15 is left after the first and -15 after the second, so index 1 is
        // returned. A weight of 0 is never chosen.
        r -= lots[i];
        if (r < 0) return static_cast<std::int32_t>(i);
    }
    return -1;
}

float AMath::Liner(float x, float x0, float x1, float y0, float y1) {
    // x1 must differ from x0, or the division by zero yields an infinity or NaN.
    return (x - x0) * ((y1 - y0) / (x1 - x0)) + y0;
}

void AMath::Vector3Normalize(Engine::Vector3& vec) {
    float length = Vector3Length(vec);
    if (length > 0.00001f) vec = {vec.x / length, vec.y / length, vec.z / length};
    else vec = {};
}

float AMath::Vector3Length(const Engine::Vector3& vec) {
    return std::sqrt(vec.x * vec.x + vec.y * vec.y + vec.z * vec.z);
}

void AMath::Vector3Scale(Engine::Vector3& vec, float length) { vec = vec * length; }

float AMath::Vector3Distance(const Engine::Vector3& src, const Engine::Vector3& dist) {
    return Vector3Length(src - dist);
}

Engine::Vector2 AMath::Vector2Diff(const Engine::Vector2& goal, const Engine::Vector2& start) { return goal - start; }

float AMath::Vector2Length(const Engine::Vector2& vec) { return std::sqrt(vec.x * vec.x + vec.y * vec.y); }

} // namespace Client::Framework
