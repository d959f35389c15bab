// Random draws, clamping, linear mapping and small vector helpers that drive the pets'
// behaviour. Every draw goes through the engine's one shared generator.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <span>

namespace Client::Framework {

namespace detail {
constexpr std::int32_t BIT(int n) { return static_cast<std::int32_t>(std::uint32_t{1} << n); }
} // namespace detail

class AMath {
    static constexpr auto BIT = detail::BIT;

public:
    static constexpr std::int32_t BIT0 = BIT(0), BIT1 = BIT(1), BIT2 = BIT(2), BIT3 = BIT(3), BIT4 = BIT(4),
                                  BIT5 = BIT(5), BIT6 = BIT(6), BIT7 = BIT(7), BIT8 = BIT(8), BIT9 = BIT(9),
                                  BIT10 = BIT(10), BIT11 = BIT(11), BIT12 = BIT(12), BIT13 = BIT(13),
                                  BIT14 = BIT(14), BIT15 = BIT(15), BIT16 = BIT(16), BIT17 = BIT(17),
                                  BIT18 = BIT(18), BIT19 = BIT(19), BIT20 = BIT(20), BIT21 = BIT(21),
                                  BIT22 = BIT(22), BIT23 = BIT(23), BIT24 = BIT(24), BIT25 = BIT(25),
                                  BIT26 = BIT(26), BIT27 = BIT(27), BIT28 = BIT(28), BIT29 = BIT(29),
                                  BIT30 = BIT(30), BIT31 = BIT(31);

    // value clamped to [min, max] without reordering the bounds: min wins when min > max.
    // The int form computes in float, so values beyond 2^24 may come back rounded.
    static std::int32_t Range(std::int32_t min, std::int32_t value, std::int32_t max);
    static float Range(float min, float value, float max);

    // Seeds the shared generator from the local time.
    static void Srand();
    // Uniform integer, both bounds included.
    static std::int32_t Rand(std::int32_t min, std::int32_t max);
    // Uniform multiple of 1/per between floor(min*per)/per and floor(max*per)/per.
    static float FRand(float min, float max, std::int32_t per);
    // A random index weighted by the lots, or -1 when their total is not positive.
    static std::int32_t Lots(std::span<const std::int32_t> lots);
    // Maps x linearly from [x0, x1] onto [y0, y1]; no clamping.
    static float Liner(float x, float x0, float x1, float y0, float y1);

    static void SetVectorX(Engine::Vector3& vec, float x) { vec.x = x; }
    static void SetVectorY(Engine::Vector3& vec, float y) { vec.y = y; }
    static void SetVectorZ(Engine::Vector3& vec, float z) { vec.z = z; }
    // Unit length, or zero when the vector is (nearly) zero.
    static void Vector3Normalize(Engine::Vector3& vec);
    static float Vector3Length(const Engine::Vector3& vec);
    static void Vector3Scale(Engine::Vector3& vec, float length);
    static float Vector3Distance(const Engine::Vector3& src, const Engine::Vector3& dist);
    static Engine::Vector2 Vector2Diff(const Engine::Vector2& goal, const Engine::Vector2& start);
    static float Vector2Length(const Engine::Vector2& vec);
};

} // namespace Client::Framework
