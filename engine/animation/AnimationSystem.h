// The frame system that steps the clip players (Animator, Animation) once a frame, by the
// frame's game time.
#pragma once

#include "engine/loop/FrameSystem.h"

namespace Engine {

class AnimationSystem : public FrameSystem {
public:
    // After the updates and routines: steps every animation player of an active object by
    // Time's scaled delta. Add it after the TweenSystem, so that clips win over tweens.
    void AfterUpdate() override;
};

} // namespace Engine
