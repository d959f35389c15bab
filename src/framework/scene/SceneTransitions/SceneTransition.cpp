// Starting a fade: the shared bookkeeping of every transition.
#include "framework/scene/SceneTransitions/SceneTransition.h"

namespace Client::Framework::Scene {

void SceneTransition::StartFadeIn(float time) { Restart(time); }

void SceneTransition::StartFadeOut(float time) { Restart(time); }

void SceneTransition::Restart(float time) {
    if (time >= 0.0f) TargetTime = time;
    CurrentTime = 0.0f;
}

} // namespace Client::Framework::Scene
