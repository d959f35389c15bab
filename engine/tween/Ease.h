// The easing curves a tween can follow: pure functions from progress (0..1) to the share
// of the way covered.
#pragma once

namespace Engine {

// Default is out-quad, as the usual tween libraries default to: fast start, soft landing.
enum class Ease { Default, Linear, OutQuint };

namespace Easing {

float Linear(float t);
// 1 - (1 - t)^2
float OutQuad(float t);
// 1 - (1 - t)^5
float OutQuint(float t);
// The curve of the ease at progress t, clamped to 0..1 first.
float Evaluate(Ease ease, float t);

} // namespace Easing
} // namespace Engine
