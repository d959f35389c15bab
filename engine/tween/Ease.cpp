/*
 * Computes the easing curves from the remaining distance, so each lands exactly on 1: halfway
 * through, OutQuad gives 0.75 and OutQuint about 0.97.
 */
#include "engine/tween/Ease.h"

#include <algorithm>

namespace Engine::Easing {

float Linear(float t) { return t; }

float OutQuad(float t) {
    const float rest = 1.0f - t;
    return 1.0f - rest * rest;
}

float OutQuint(float t) {
    const float rest = 1.0f - t;
    return 1.0f - rest * rest * rest * rest * rest;
}

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return Linear(t);
    case Ease::OutQuint: return OutQuint(t);
    case Ease::Default: return OutQuad(t);
    }
    // Reached only by values outside the enum.
    return OutQuad(t);
}

} // namespace Engine::Easing
