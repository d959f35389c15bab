/*
 * Moves the shared tweens forward by the main clock's delta per call.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

void TweenSystem::AfterUpdate() { TweenManager::Shared().Advance(Time::Main().deltaTime()); }

} // namespace Engine
