/*
 * Passes the main clock's scaled frame time to the stepping of players.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Time.h"

namespace Engine {

void AnimationSystem::AfterUpdate() { AnimationPlayer::StepAll(Time::Main().deltaTime()); }

} // namespace Engine
